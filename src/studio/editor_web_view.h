#pragma once

#include "studio/editor_script_channel.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class LoadFaces;
class QWidget;

// The page an editor hosts.
struct EditorPageSource {
    QUrl address; // https, or the application's own "vesk-editor:" pages
    QStringList documentStartScripts;
    QStringList documentEndScripts;
    bool autoplay = false; // media may play without a gesture, inline
};

// The boundary between the editor pages and the web-view module
// (libvesk_studio_webview), which alone links the web engine and is loaded
// the first time an editor is shown. The page gets `window.vesk.callHandler(
// name, args)`, a promise answered by the host's handler of that name; the
// bridge answers only the main frame of the address's origin, every other
// navigation is refused (http and https links open outside).
class EditorWebView {
public:
    using OpenExternal = std::function<void(const QUrl& url)>;

    virtual ~EditorWebView() = default;
    // The view's widget; deleting it deletes the view and its channel.
    virtual QWidget* widget() = 0;
    virtual EditorScriptChannel* channel() = 0;
    virtual void open(const EditorPageSource& source, OpenExternal openExternal) = 0;
};

using CreateEditorWebViewFunction = EditorWebView* (*)(QWidget* parent);
inline constexpr const char* createEditorWebViewSymbol = "vesk_create_editor_web_view";

// The application's own editor pages: "vesk-editor:/<path>" serves the
// resource ":/editor/<path>".
inline constexpr const char* editorScheme = "vesk-editor";

namespace EditorWebViewLoader {
// A new view, a child of `parent`; null when the module cannot be loaded.
EditorWebView* create(QWidget* parent);
void setFactoryForTesting(std::function<EditorWebView*(QWidget* parent)> factory);
} // namespace EditorWebViewLoader

// Where an editor page shows its web view: `holder`, a column without
// margins that the view is added to, is the content of `faces`, which keep
// it under the spinner while it loads (the page loads only while its view
// shows) and offer the quiet text retry (the page's top bar carries the
// primary action).
struct EditorViewFaces {
    QWidget* holder = nullptr;
    LoadFaces* faces = nullptr;
};

// The holder and faces of an editor page; `page` owns the faces. The spinner
// shows `loadingText`; a retry calls `retry` while `page` lives.
EditorViewFaces makeEditorViewFaces(QWidget* page, const QString& loadingText, std::function<void()> retry);
