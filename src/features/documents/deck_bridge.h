#pragma once

#include "studio/editor_script_channel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The deck page's scripts and what their answers mean. The page exposes its
// document as `window.quiro.doc`; the host never interprets it, it only
// reads it for saving and compares it with the last saved text.
namespace deck_bridge {

// A document-start script adding `css` as a style element (the CSS is a
// JSON string literal inside the script).
QString chromeCssScript(const QString& css);
// The deck editor's style rules: the page's splash, logo, split and share
// controls hidden, its 16-pixel line icons drawn at 20.
QString deckEditorCss();
// The document-end clipboard script: the page's clipboard writes also reach
// the host ("deckClipboardWrite"), Ctrl/Meta+V pastes the host's clipboard
// text ("deckClipboardReadText") into the focused field or as a paste event,
// at most once per 300 ms; installed once per page.
QString clipboardScript();

QString readDocForSaveScript();
QString checkDirtyScript();
QString commitBaselineScript();
// A synthetic Ctrl+<key> key-down dispatched on the page's document.
QString forwardShortcutScript(QChar key);

// Nothing for no answer, "" or "null"; else the document's JSON text.
std::optional<QString> readDocAnswer(const QVariant& answer);
// -1 unknown, 1 dirty, any other number clean; a non-number is unknown.
std::optional<bool> dirtyAnswer(const QVariant& answer);

// The clipboard read is answered only within a second after the host
// itself saw Ctrl+V in the page.
class PasteWindow {
public:
    static constexpr qint64 windowMs = 1000;
    void notePasteKey(const QDateTime& at) { _lastPaste = at; }
    bool mayRead(const QDateTime& now) const
    {
        return _lastPaste.isValid() && _lastPaste.msecsTo(now) >= 0 && _lastPaste.msecsTo(now) <= windowMs;
    }

private:
    QDateTime _lastPaste;
};

// The two clipboard handlers on `channel`: a write sets the host clipboard
// (a non-text argument is ignored) and answers true; a read answers the
// clipboard text only inside the paste window, else nothing.
struct ClipboardAccess {
    std::function<void(const QString& text)> write;
    std::function<QString()> read;
    std::function<QDateTime()> now;
};
void registerClipboardHandlers(
    EditorScriptChannel& channel, ClipboardAccess access, const PasteWindow* window);

} // namespace deck_bridge
