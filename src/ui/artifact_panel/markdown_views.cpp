#include "ui/artifact_panel/markdown_views.h"

#include "data/artifacts/markdown_buffer.h"
#include "data/planning/reading_time.h"
#include "ui/artifact_panel/code_view.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/kit/kit_animation.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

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

void applyLineHeight(QPlainTextEdit* editor)
{
    QTextCursor cursor(editor->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(MarkdownEditorView::lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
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
    const QRectF sheet = QRectF(sheetRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A soft shadow under the sheet.
    for (int i = 1; i <= 3; ++i) {
        QColor shadow(0, 0, 0, AppTheme::isDark(this) ? 30 : 10);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(sheet.adjusted(-i, -i + 2, i, i + 2), kSheetRadius + i, kSheetRadius + i);
    }
    p.setBrush(AppTheme::documentCanvas(this));
    p.setPen(QPen(AppTheme::bdrHairline(this), 1));
    p.drawRoundedRect(sheet, kSheetRadius, kSheetRadius);
}

MarkdownView::MarkdownView(MarkdownBuffer* buffer, MarkdownTocController* tocController, qreal leftInset,
    bool followsCollapse, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (buffer && buffer->sourceLanguage()) {
        _code = new CodeNativeView(buffer, this);
        layout->addWidget(_code);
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
        label->setContentsMargins(56, 48, 56, 20);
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
    _host = new DocumentSheetScrollHost(_renderer, _header, 800, this);
    _host->setLeftInset(leftInset);
    _host->setFollowsCollapse(followsCollapse);
    layout->addWidget(_host);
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
    font.setFamilies({ QStringLiteral("Menlo"), QStringLiteral("Consolas"),
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(fontPixels);
    return font;
}

MarkdownEditorView::MarkdownEditorView(
    MarkdownBuffer* buffer, qreal leftInset, bool followsCollapse, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _editor(new PaddedPlainTextEdit)
{
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setFont(editorFont());
    _editor->setPlaceholderText(QStringLiteral("Start typing Markdown…"));
    _editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    static_cast<PaddedPlainTextEdit*>(_editor)->setPadding(56, 48, 56, 64);
    _editor->viewport()->setAutoFillBackground(false);
    _editor->setAutoFillBackground(false);
    _editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    followTheme(_editor, [this] {
        QPalette palette = _editor->palette();
        palette.setColor(QPalette::Text, AppTheme::txtPrimary(this));
        palette.setColor(QPalette::Highlight, AppTheme::withAlpha(QColor(AppTheme::accent), 0.3));
        palette.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(this));
        _editor->setPalette(palette);
    });
    _host = new DocumentSheetScrollHost(_editor, nullptr, 800, this);
    _host->setLeftInset(leftInset);
    _host->setFollowsCollapse(followsCollapse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_host);
    load();
    connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (_loading || !_buffer)
            return;
        _buffer->setText(_editor->toPlainText());
    });
    if (buffer)
        connect(buffer, &MarkdownBuffer::textReplaced, this, &MarkdownEditorView::load);
}

void MarkdownEditorView::setLeftInset(qreal inset)
{
    _host->setLeftInset(inset);
}

void MarkdownEditorView::load()
{
    if (!_buffer)
        return;
    _loading = true;
    _editor->setPlainText(_buffer->rawMarkdown());
    applyLineHeight(_editor);
    _editor->document()->clearUndoRedoStacks();
    _editor->document()->setModified(false);
    _loading = false;
}
