#include "ui/artifact_panel/code_view.h"

#include "data/artifacts/markdown_buffer.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/markdown/code_highlighter.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {
CodeViewPalette codeViewPalette(const SyntaxPalette& s)
{
    return { QColor(s.text), QColor(s.background), QColor(s.comment), QColor(s.variable), QColor(s.number),
        QColor(s.attribute), QColor(s.string), QColor(s.title), QColor(s.keyword) };
}
} // namespace

CodeViewPalette CodeViewPalette::dark()
{
    return codeViewPalette(SyntaxPalettes::dark);
}

CodeViewPalette CodeViewPalette::light()
{
    return codeViewPalette(SyntaxPalettes::light);
}

namespace {
constexpr int kCodeMargin = 24;
constexpr int kCodeMaxWidth = 800;
constexpr qreal kCodeRadius = 12;
// A block already coloured with the current map.
constexpr int kColouredState = 1;
} // namespace

// The card's scrolling list of lines: a read-only text field whose lines
// are coloured just before they are first painted, each on its own.
class CodeLineList : public PaddedPlainTextEdit {
public:
    explicit CodeLineList(QWidget* parent)
        : PaddedPlainTextEdit(parent)
    { }

    void setColouring(std::optional<QString> language, CodeViewPalette palette)
    {
        _language = std::move(language);
        _palette = palette;
        forgetColours();
    }
    // Colours again, lazily, only when the map changed.
    void setColourMap(const CodeViewPalette& palette)
    {
        if (palette.root == _palette.root)
            return;
        _palette = palette;
        forgetColours();
    }
    int coloured() const { return _coloured; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (_language)
            colourVisible();
        PaddedPlainTextEdit::paintEvent(event);
    }

private:
    void forgetColours()
    {
        _coloured = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            b.setUserState(-1);
        viewport()->update();
    }

    void colourVisible()
    {
        const qreal bottom = viewport()->height();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            if (blockBoundingGeometry(block).translated(contentOffset()).top() > bottom)
                break;
            if (block.userState() != kColouredState)
                colour(block);
        }
    }

    void colour(QTextBlock block)
    {
        block.setUserState(kColouredState);
        ++_coloured;
        QList<QTextLayout::FormatRange> ranges;
        for (const CodeToken& token : CodeHighlighter::tokenize(block.text(), *_language)) {
            QTextLayout::FormatRange range;
            range.start = token.start;
            range.length = token.length;
            range.format.setForeground(colourFor(token.kind));
            ranges << range;
        }
        if (ranges.isEmpty() && block.layout()->formats().isEmpty())
            return;
        block.layout()->setFormats(ranges);
        document()->markContentsDirty(block.position(), block.length());
    }

    QColor colourFor(CodeTokenKind kind) const
    {
        switch (kind) {
        case CodeTokenKind::comment:
            return _palette.comment;
        case CodeTokenKind::keyword:
            return _palette.keyword;
        case CodeTokenKind::string:
            return _palette.string;
        case CodeTokenKind::number:
            return _palette.number;
        case CodeTokenKind::title:
            return _palette.title;
        case CodeTokenKind::variable:
            return _palette.variable;
        case CodeTokenKind::attribute:
            return _palette.attribute;
        case CodeTokenKind::plain:
            break;
        }
        return _palette.root;
    }

    std::optional<QString> _language;
    CodeViewPalette _palette;
    int _coloured = 0;
};

bool CodeNativeView::shouldHighlight(const std::optional<QString>& language, qsizetype length)
{
    return language && !language->isEmpty()
        && language->compare(QLatin1String("log"), Qt::CaseInsensitive) != 0 && length <= highlightLimit;
}

CodeNativeView::CodeNativeView(MarkdownBuffer* buffer, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _view(new CodeLineList(this))
{
    _view->setReadOnly(true);
    _view->setTextInteractionFlags(Qt::NoTextInteraction);
    _view->setFrameShape(QFrame::NoFrame);
    _view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->viewport()->setAutoFillBackground(false);
    _view->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    _view->setPadding(kCodeMargin, kCodeMargin, kCodeMargin, kCodeMargin);
    QFont font = MarkdownEditorView::editorFont();
    font.setPixelSize(fontPixels);
    _view->setFont(font);
    _view->document()->setDefaultFont(font);
    refresh();
    // The card and the colour map follow a theme switch at once.
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        _view->setColourMap(AppTheme::isDark(this) ? CodeViewPalette::dark() : CodeViewPalette::light());
        QPalette palette = _view->palette();
        palette.setColor(QPalette::Text, AppTheme::txtPrimary(this));
        _view->setPalette(palette);
        update();
    });
    if (_lines.isEmpty())
        rebuild();
}

QPlainTextEdit* CodeNativeView::textView() const
{
    return _view;
}

int CodeNativeView::colouredLines() const
{
    return _view->coloured();
}

void CodeNativeView::refresh()
{
    const QString text = _buffer ? _buffer->rawMarkdown() : QString();
    if (!_lines.isEmpty() && text == _lastText)
        return;
    _lastText = text;
    _lines = text.split(QLatin1Char('\n'));
    rebuild();
}

void CodeNativeView::rebuild()
{
    const std::optional<QString> language = _buffer ? _buffer->sourceLanguage() : std::nullopt;
    _highlight = shouldHighlight(language, _lastText.size());
    QPalette palette = _view->palette();
    palette.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    _view->setPalette(palette);
    if (_highlight) {
        static const QRegularExpression trailing(QStringLiteral("\\s+$"));
        QStringList trimmed;
        trimmed.reserve(_lines.size());
        for (const QString& line : std::as_const(_lines))
            trimmed << QString(line).remove(trailing);
        _view->setPlainText(trimmed.join(QLatin1Char('\n')));
    } else {
        _view->setPlainText(_lines.join(QLatin1Char('\n')));
    }
    _view->setColouring(
        _highlight ? std::optional<QString>(CodeHighlighter::canonicalLanguage(*language)) : std::nullopt,
        AppTheme::isDark(this) ? CodeViewPalette::dark() : CodeViewPalette::light());
}

QColor CodeNativeView::cardColor() const
{
    return AppTheme::isDark(this) ? AppTheme::bg(this) : AppTheme::bgSecondary(this);
}

QRect CodeNativeView::cardRect() const
{
    const int available = std::max(0, width() - 2 * kCodeMargin);
    const int cardWidth = std::min(available, kCodeMaxWidth);
    return QRect((width() - cardWidth) / 2, kCodeMargin, cardWidth, std::max(0, height() - 2 * kCodeMargin));
}

void CodeNativeView::resizeEvent(QResizeEvent*)
{
    _view->setGeometry(cardRect().adjusted(1, 1, -1, -1));
}

void CodeNativeView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void CodeNativeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cardColor());
    p.setPen(QPen(AppTheme::bdrHairline(this), 1));
    p.drawRoundedRect(QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5), kCodeRadius, kCodeRadius);
}
