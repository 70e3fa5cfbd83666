#include "ui/artifact_panel/markdown_views.h"

#include "data/artifacts/markdown_buffer.h"
#include "data/planning/reading_time.h"
#include "ui/artifact_panel/code_view.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/content/document_sheet.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/scroll_gutters.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractTextDocumentLayout>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr qreal kSheetRadius = 12;
constexpr int kReadingHeaderWords = 200;
// Texts longer than this are counted off the user-interface thread.
constexpr qsizetype kCountInlineLimit = 50'000;

// Runs of non-blank characters, at most as many as needed.
int roughWordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        if (!blank && !inWord && ++words >= kReadingHeaderWords)
            return words;
        inWord = !blank;
    }
    return words;
}

} // namespace

OutlineCollapse& OutlineCollapse::instance()
{
    static OutlineCollapse* collapse = new OutlineCollapse;
    return *collapse;
}

void OutlineCollapse::setCollapsed(bool collapsed)
{
    if (collapsed == _collapsed)
        return;
    _collapsed = collapsed;
    emit changed(collapsed);
}

DocumentSheetScrollHost::DocumentSheetScrollHost(
    QWidget* body, QWidget* header, qreal maxWidth, QWidget* parent)
    : QWidget(parent)
    , _sheet(new QWidget(this))
    , _column(new QVBoxLayout(_sheet))
    , _maxWidth(maxWidth)
    , _insetAnimation(new KitAnimation(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // Everything on the sheet stands on the paper colour.
    _sheet->setAutoFillBackground(true);
    followTheme(this, [this] {
        QPalette paper = _sheet->palette();
        paper.setColor(QPalette::Window, AppTheme::documentCanvas(this));
        paper.setColor(QPalette::Base, AppTheme::documentCanvas(this));
        _sheet->setPalette(paper);
        update();
    });
    if (header) {
        header->setParent(_sheet);
        _column->addWidget(header);
    }
    body->setParent(_sheet);
    _column->addWidget(body, 1);
    connect(_insetAnimation, &KitAnimation::valueChanged, this,
        [this](qreal value) { _column->setContentsMargins(int(value), 0, 0, 0); });
    connect(&OutlineCollapse::instance(), &OutlineCollapse::changed, this, [this] {
        if (_follows)
            applyInset(true);
    });
}

void DocumentSheetScrollHost::setLeftInset(qreal inset)
{
    _inset = inset;
    applyInset(isVisible());
}

void DocumentSheetScrollHost::setFollowsCollapse(bool follows)
{
    _follows = follows;
    applyInset(isVisible());
}

qreal DocumentSheetScrollHost::targetInset() const
{
    return _follows && OutlineCollapse::instance().isCollapsed() ? 0 : _inset;
}

qreal DocumentSheetScrollHost::currentInset() const
{
    return _insetAnimation->value();
}

void DocumentSheetScrollHost::applyInset(bool animate)
{
    const qreal target = targetInset();
    if (animate)
        _insetAnimation->animateTo(target, insetMs, QEasingCurve::InOutCubic);
    else
        _insetAnimation->jumpTo(target);
    if (!animate)
        _column->setContentsMargins(int(target), 0, 0, 0);
}

QRect DocumentSheetScrollHost::sheetRect() const
{
    const int available = std::max(0, width() - 2 * margin);
    const int sheetWidth = std::min(available, int(_maxWidth));
    return QRect((width() - sheetWidth) / 2, margin, sheetWidth, std::max(0, height() - 2 * margin));
}

void DocumentSheetScrollHost::layoutSheet()
{
    const QRect r = sheetRect();
    // One pixel inside the border so the body never paints over it.
    _sheet->setGeometry(r.adjusted(1, 1, -1, -1));
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, _sheet->width(), _sheet->height()), kSheetRadius - 1, kSheetRadius - 1);
    _sheet->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void DocumentSheetScrollHost::resizeEvent(QResizeEvent*)
{
    layoutSheet();
}

void DocumentSheetScrollHost::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDecoration(p, QRectF(sheetRect()), documentSheetDecoration(this));
}

MarkdownView::MarkdownView(MarkdownBuffer* buffer, MarkdownTocController* tocController, qreal leftInset,
    bool followsCollapse, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A wheel over the margins beside the sheet or card scrolls it too.
    if (buffer && buffer->sourceLanguage()) {
        _code = new CodeNativeView(buffer);
        layout->addWidget(new ScrollGutters(_code, this));
        return;
    }
    const QString text = buffer ? buffer->rawMarkdown() : QString();
    // Counting the words of a long document takes a while: its line is
    // filled in from a worker thread, its place kept from the start.
    const bool counted = text.size() <= kCountInlineLimit;
    const ReadingTime reading = counted ? ReadingTime::estimate(text) : ReadingTime {};
    if (!counted ? roughWordCount(text) >= kReadingHeaderWords : reading.words >= kReadingHeaderWords) {
        auto* label = new QLabel(counted ? reading.label() : QStringLiteral(" "));
        label->setTextFormat(Qt::PlainText);
        followZoom(label, [label] {
            label->setContentsMargins(ZoomScope::px(label, 56), ZoomScope::px(label, 48),
                ZoomScope::px(label, 56), ZoomScope::px(label, 20));
        });
        followTheme(label, [label] {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, AppTheme::txtTertiary(label));
            label->setPalette(palette);
        });
        label->setFont(AppTheme::text(this, TextRole::bodySmall).font);
        _header = label;
        if (!counted) {
            auto* watcher = new QFutureWatcher<ReadingTime>(label);
            connect(watcher, &QFutureWatcher<ReadingTime>::finished, label,
                [label, watcher] { label->setText(watcher->result().label()); });
            watcher->setFuture(QtConcurrent::run([text] { return ReadingTime::estimate(text); }));
        }
    }
    if (!tocController) {
        _ownToc = new MarkdownTocController(this);
        tocController = _ownToc;
    }
    _renderer = new UnifiedMarkdownWidget;
    _renderer->setVariant(MarkdownWidgetVariant::digest);
    _renderer->setPaperStyle(true);
    _renderer->setPadding(QMargins(56, _header ? 0 : 48, 56, 64));
    _renderer->setTocController(tocController);
    _renderer->setData(text);
    _renderer->flushPendingUpdate();
    _host = new DocumentSheetScrollHost(_renderer, _header, 800);
    _host->setLeftInset(leftInset);
    _host->setFollowsCollapse(followsCollapse);
    layout->addWidget(new ScrollGutters(_host, this));
}

QString MarkdownView::readingLabel() const
{
    auto* label = qobject_cast<QLabel*>(_header);
    return label ? label->text() : QString();
}

MarkdownTocController* MarkdownView::tocController() const
{
    return _renderer ? _renderer->tocController() : nullptr;
}

QFont MarkdownEditorView::editorFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("Menlo"), QStringLiteral("Consolas"), AppTheme::monoFontFamily(),
        QStringLiteral("Courier New"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(fontPixels);
    return font;
}

qreal MarkdownEditorView::linePixels()
{
    // What the text layout gives a line of the editor's face at 1.7 times
    // its natural height.
    static const qreal pixels = [] {
        QTextLayout layout(QStringLiteral("M"), editorFont());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100);
        layout.endLayout();
        return line.height() * lineHeight;
    }();
    return pixels;
}

SheetTextEdit::SheetTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // The text is laid out a slice at a time after a change; the field grows
    // as the layout reports its size.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &SheetTextEdit::follow);
    follow(QSizeF());
}

void SheetTextEdit::follow(const QSizeF& size)
{
    _contentHeight = int(std::ceil(size.height()));
    const int height = std::max(_contentHeight, int(std::ceil(MarkdownEditorView::linePixels())));
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void SheetTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int step = page && _pageHeight ? _pageHeight() : 0;
    if (step <= 0 || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The field is as tall as its text, so its own page step would jump to
    // an end: move by a page of the sheet instead.
    const int delta = event->key() == Qt::Key_PageDown ? step : -step;
    const QRect caret = cursorRect();
    const QTextCursor target = cursorForPosition(QPoint(caret.center().x(), caret.center().y() + delta));
    QTextCursor cursor = textCursor();
    cursor.setPosition(
        target.position(), mods == Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    Q_EMIT pageScrollRequested(delta);
    setTextCursor(cursor);
    event->accept();
}

MarkdownEditorView::MarkdownEditorView(
    MarkdownBuffer* buffer, qreal leftInset, bool followsCollapse, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _editor(new SheetTextEdit)
    , _inset(leftInset)
    , _follows(followsCollapse)
{
    _editor->setFont(editorFont());
    _editor->setPlaceholderText(QStringLiteral("Start typing Markdown…"));
    followTheme(_editor, [this] {
        QPalette palette = _editor->palette();
        palette.setColor(QPalette::Text, AppTheme::txtPrimary(this));
        palette.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
        palette.setColor(QPalette::Highlight, AppTheme::withAlpha(QColor(AppTheme::accent), 0.3));
        palette.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(this));
        _editor->setPalette(palette);
    });
    _sheet = new DocumentSheet(_editor, sheetMaxWidth, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_sheet);
    applyInset(false);
    load();
    connect(_editor, &QTextEdit::textChanged, this, [this] {
        if (_loading || !_buffer)
            return;
        _shownText = _editor->toPlainText();
        _buffer->setText(_shownText);
    });
    connect(_editor, &QTextEdit::cursorPositionChanged, this, &MarkdownEditorView::revealCaret);
    // Text typed at the end grows the field a moment later: follow it.
    connect(_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] {
            if (_editor->hasFocus())
                QTimer::singleShot(0, this, &MarkdownEditorView::revealCaret);
        });
    // A page is the sheet's view less a line above and below.
    _editor->setPageHeight(
        [this] { return std::max(0, _sheet->viewport()->height() - 2 * int(linePixels())); });
    connect(_editor, &SheetTextEdit::pageScrollRequested, this, [this](int delta) {
        QScrollBar* bar = _sheet->verticalScrollBar();
        bar->setValue(bar->value() + delta);
    });
    connect(&OutlineCollapse::instance(), &OutlineCollapse::changed, this, [this] {
        if (_follows)
            applyInset(true);
    });
    if (buffer) {
        connect(buffer, &MarkdownBuffer::textReplaced, this, &MarkdownEditorView::load);
        connect(buffer, &Artifact::changed, this, &MarkdownEditorView::followBuffer);
    }
}

void MarkdownEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followBuffer();
}

void MarkdownEditorView::followBuffer()
{
    if (_loading || !_buffer || !isVisible() || _buffer->rawMarkdown() == _shownText)
        return;
    // Where the reader was stays where it was, as far as the new text goes.
    const int position = _editor->textCursor().position();
    const int scroll = _sheet->verticalScrollBar()->value();
    load();
    QTextCursor cursor(_editor->document());
    cursor.setPosition(std::min(position, int(_buffer->rawMarkdown().size())));
    const bool keep = _keepCaretInView;
    _keepCaretInView = false;
    _editor->setTextCursor(cursor);
    _keepCaretInView = keep;
    _sheet->verticalScrollBar()->setValue(scroll);
}

void MarkdownEditorView::setLeftInset(qreal inset)
{
    _inset = inset;
    applyInset(isVisible());
}

qreal MarkdownEditorView::targetInset() const
{
    return _follows && OutlineCollapse::instance().isCollapsed() ? 0 : _inset;
}

void MarkdownEditorView::applyInset(bool animate)
{
    _sheet->setLeftInset(targetInset(), animate);
}

void MarkdownEditorView::revealCaret()
{
    if (!_keepCaretInView || !_sheet->widget())
        return;
    const QRect caret = _editor->cursorRect();
    const QPoint centre = _editor->viewport()->mapTo(_sheet->widget(), caret.center());
    _sheet->ensureVisible(centre.x(), centre.y(), 0, caret.height() / 2 + int(linePixels()));
}

void MarkdownEditorView::load()
{
    if (!_buffer)
        return;
    _loading = true;
    _shownText = _buffer->rawMarkdown();
    _editor->setPlainText(_shownText);
    QTextCursor cursor(_editor->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    _editor->document()->clearUndoRedoStacks();
    _editor->document()->setModified(false);
    _loading = false;
}
