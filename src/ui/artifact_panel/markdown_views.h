#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <functional>

class DocumentSheet;
class KitAnimation;
class MarkdownBuffer;
class MarkdownTocController;
class QVBoxLayout;
class UnifiedMarkdownWidget;
class CodeNativeView;

// A plain text field whose margins inside its scroll area can be set.
class PaddedPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setPadding(int left, int top, int right, int bottom)
    {
        setViewportMargins(left, top, right, bottom);
    }
};

// Whether the outline rails' contents lists are folded: one process-wide
// switch, open at every start, never stored.
class OutlineCollapse : public QObject {
    Q_OBJECT
public:
    static OutlineCollapse& instance();
    bool isCollapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed);
    void toggle() { setCollapsed(!_collapsed); }

Q_SIGNALS:
    void changed(bool collapsed);

private:
    using QObject::QObject;
    bool _collapsed = false;
};

// The paper sheet of a document view: 24 pixels around a sheet centred and
// at most `maxWidth` wide, in the document paper colour with a hairline
// border and rounded corners, holding an optional fixed header over a body
// that scrolls itself. Its content moves right by the left inset while the
// collapse switch (when followed) reads open; a change slides over 180 ms.
class DocumentSheetScrollHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 24;
    static constexpr int insetMs = 180;

    DocumentSheetScrollHost(QWidget* body, QWidget* header, qreal maxWidth, QWidget* parent = nullptr);

    void setLeftInset(qreal inset);
    // Follow OutlineCollapse (true) or always apply the inset (false).
    void setFollowsCollapse(bool follows);
    // The left margin in force now (animated).
    qreal currentInset() const;
    qreal targetInset() const;
    QRect sheetRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyInset(bool animate);
    void layoutSheet();

    QWidget* _sheet;
    QVBoxLayout* _column;
    qreal _maxWidth;
    qreal _inset = 0;
    bool _follows = false;
    KitAnimation* _insetAnimation;
};

// The read view of a markdown document: the rendered text on paper, with a
// reading-time line above it from 200 words on. A buffer with a source
// language is shown in the code view instead. Shows the text as of its
// construction (the rail builds a new one when the text changed).
class MarkdownView : public QWidget {
    Q_OBJECT
public:
    MarkdownView(MarkdownBuffer* buffer, MarkdownTocController* tocController, qreal leftInset,
        bool followsCollapse, QWidget* parent = nullptr);

    bool hasReadingHeader() const { return _header != nullptr; }
    QString readingLabel() const;
    UnifiedMarkdownWidget* renderer() const { return _renderer; }
    CodeNativeView* codeView() const { return _code; }
    DocumentSheetScrollHost* sheet() const { return _host; }
    MarkdownTocController* tocController() const;

private:
    UnifiedMarkdownWidget* _renderer = nullptr;
    CodeNativeView* _code = nullptr;
    QWidget* _header = nullptr;
    DocumentSheetScrollHost* _host = nullptr;
    MarkdownTocController* _ownToc = nullptr;
};

// The editor's text field: as tall as its text (the sheet around it
// scrolls), so it never scrolls by itself. Page Up and Page Down move the
// caret by a page of the sheet and ask the sheet to follow.
class SheetTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit SheetTextEdit(QWidget* parent = nullptr);

    // The height of the laid-out text, as the text layout reports it.
    int contentHeight() const { return _contentHeight; }
    // How far a page step moves (0 or none: the field's own step).
    void setPageHeight(std::function<int()> height) { _pageHeight = std::move(height); }

Q_SIGNALS:
    // Scroll the sheet by `delta` pixels (a page step).
    void pageScrollRequested(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow(const QSizeF& size);

    int _contentHeight = 0;
    std::function<int()> _pageHeight;
};

// The editor of a markdown or raw-text document: a plain monospace field on
// a paper sheet that grows with the text and scrolls as a whole; every
// change goes into the buffer, and the buffer replacing its text (a
// discard) reloads the field. The caret is kept in view of the sheet.
class MarkdownEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int fontPixels = 16;
    static constexpr qreal lineHeight = 1.7;
    static constexpr int sheetMaxWidth = 800;

    MarkdownEditorView(
        MarkdownBuffer* buffer, qreal leftInset, bool followsCollapse, QWidget* parent = nullptr);

    QTextEdit* editor() const { return _editor; }
    DocumentSheet* sheet() const { return _sheet; }
    void setLeftInset(qreal inset);
    // The inset the sheet moves to (0 while the followed switch is folded).
    qreal targetInset() const;
    // Keeps the caret where it is on screen while the caret moves (a
    // contents click scrolls the sheet itself).
    void setKeepCaretInView(bool keep) { _keepCaretInView = keep; }

    // The editor's monospace face.
    static QFont editorFont();
    // The height of one line of the editor's text.
    static qreal linePixels();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    // The buffer's text was changed by another view: shown at once while
    // this one is on screen, else when it is shown again.
    void followBuffer();
    void applyInset(bool animate);
    void revealCaret();

    QPointer<MarkdownBuffer> _buffer;
    // The text this editor shows (a shared copy, cheap to compare).
    QString _shownText;
    SheetTextEdit* _editor;
    DocumentSheet* _sheet;
    qreal _inset = 0;
    bool _follows = false;
    bool _loading = false;
    bool _keepCaretInView = true;
};
