#include "ui/artifact_panel/document_outline_rail.h"

#include "data/artifacts/markdown_buffer.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/style/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kRowHeight = 30;
constexpr int kHoverMs = 120;
constexpr int kFadeMs = 180;

// One heading of the contents list.
class ChapterRow : public KitWidget {
public:
    ChapterRow(const ManuscriptChapterHeading& heading, QString number, int indent, bool topLevel,
        std::function<void()> onTap, QWidget* parent)
        : KitWidget(parent)
        , _label(ManuscriptToc::displayLabel(heading.title))
        , _number(std::move(number))
        , _indent(indent)
        , _topLevel(topLevel)
        , _onTap(std::move(onTap))
        , _hover(new KitAnimation(this))
    {
        setToolTip(heading.title);
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
        connect(_hover, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setMarks(bool active, bool passed)
    {
        if (active == _active && passed == _passed)
            return;
        _active = active;
        _passed = passed;
        update();
    }

protected:
    void interactionChanged() override { _hover->animateTo(isHovered() ? 1 : 0, kHoverMs); }
    void clicked() override
    {
        if (_onTap) {
            const auto tap = _onTap;
            tap();
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_hover->value() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::subtleOverlay(this, 0.05 * _hover->value()));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
        }
        const QColor accent = AppTheme::accentText(this, QColor(AppTheme::accent));
        if (_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(AppTheme::accent));
            p.drawRoundedRect(QRectF(0, 6, 2, height() - 12), 1, 1);
        }
        qreal x = 10 + _indent;
        if (_topLevel) {
            QFont mono = MarkdownEditorView::editorFont();
            mono.setPixelSize(11);
            p.setFont(mono);
            p.setPen(
                _active ? accent : (_passed ? AppTheme::txtSecondary(this) : AppTheme::txtTertiary(this)));
            p.drawText(QRectF(x, 0, 22, height()), Qt::AlignVCenter | Qt::AlignLeft, _number);
            x += 24;
        }
        QFont font = AppTheme::text(this, _topLevel ? TextRole::bodySmall : TextRole::labelSmall).font;
        font.setBold(_active);
        p.setFont(font);
        p.setPen(_active ? accent : AppTheme::txtSecondary(this));
        const QRectF textRect(x, 0, width() - x - 8, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(_label, Qt::ElideRight, int(textRect.width())));
    }

private:
    QString _label;
    QString _number;
    int _indent;
    bool _topLevel;
    bool _active = false;
    bool _passed = false;
    std::function<void()> _onTap;
    KitAnimation* _hover;
};

class TocToggleButton : public KitWidget {
public:
    explicit TocToggleButton(QWidget* parent)
        : KitWidget(parent)
        , _hover(new KitAnimation(this))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 28);
        connect(_hover, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        sync();
        connect(&OutlineCollapse::instance(), &OutlineCollapse::changed, this, [this] { sync(); });
    }

protected:
    void interactionChanged() override { _hover->animateTo(isHovered() ? 1 : 0, kHoverMs); }
    void clicked() override { OutlineCollapse::instance().toggle(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_hover->value() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::subtleOverlay(this, 0.06 * _hover->value()));
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        KitIcons::paint(p, QRectF(6, 6, 16, 16),
            OutlineCollapse::instance().isCollapsed() ? PanelGlyphs::contentsShow : PanelGlyphs::contentsHide,
            AppTheme::txtSecondary(this));
    }

private:
    void sync()
    {
        setToolTip(OutlineCollapse::instance().isCollapsed() ? QStringLiteral("Show contents")
                                                             : QStringLiteral("Hide contents"));
        update();
    }
    KitAnimation* _hover;
};

} // namespace

// The rail laid over the sheet: the toggle button and, while open, the list.
class OutlineRailPanel : public QWidget {
public:
    explicit OutlineRailPanel(QWidget* parent)
        : QWidget(parent)
        , _toggle(new TocToggleButton(this))
        , _list(new QScrollArea(this))
        , _fade(new QGraphicsOpacityEffect(_list))
    {
        _list->setFrameShape(QFrame::NoFrame);
        _list->setWidgetResizable(true);
        _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _list->viewport()->setAutoFillBackground(false);
        _list->setGraphicsEffect(_fade);
        // The rail stands on the sheet's paper.
        _list->viewport()->setAutoFillBackground(true);
        followTheme(this, [this] {
            QPalette paper = palette();
            paper.setColor(QPalette::Window, AppTheme::documentCanvas(this));
            paper.setColor(QPalette::Base, AppTheme::documentCanvas(this));
            setPalette(paper);
            _list->setPalette(paper);
            _list->viewport()->setPalette(paper);
        });
        _fadeAnimation = new KitAnimation(this, OutlineCollapse::instance().isCollapsed() ? 0 : 1);
        _fade->setOpacity(_fadeAnimation->value());
        _list->setVisible(!OutlineCollapse::instance().isCollapsed());
        connect(_fadeAnimation, &KitAnimation::valueChanged, this, [this](qreal v) {
            _fade->setOpacity(v);
            _list->setVisible(v > 0.001);
        });
        connect(&OutlineCollapse::instance(), &OutlineCollapse::changed, this, [this](bool collapsed) {
            if (!collapsed)
                _list->setVisible(true);
            _fadeAnimation->animateTo(
                collapsed ? 0 : 1, kFadeMs, collapsed ? QEasingCurve::InCubic : QEasingCurve::OutCubic);
        });
    }

    void setContents(const QString& title, const QList<ManuscriptChapterHeading>& headings,
        std::function<void(int)> onSelect)
    {
        _title = title;
        _rows.clear();
        auto* page = new QWidget;
        page->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* caption = new QLabel(title, page);
        caption->setTextFormat(Qt::PlainText);
        caption->setContentsMargins(34, 6, 0, 8);
        caption->setFont(AppTheme::text(this, TextRole::labelSmall).font);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, AppTheme::txtTertiary(this));
        caption->setPalette(palette);
        column->addWidget(caption);
        int topLevel = 1;
        if (!headings.isEmpty()) {
            topLevel = headings.first().level;
            for (const auto& h : headings)
                topLevel = std::min(topLevel, h.level);
        }
        int number = 0;
        for (int i = 0; i < headings.size(); ++i) {
            const ManuscriptChapterHeading& h = headings.at(i);
            const bool top = h.level == topLevel;
            const QString label
                = top ? QStringLiteral("%1").arg(++number, 2, 10, QLatin1Char('0')) : QString();
            auto* row = new ChapterRow(
                h, label, (h.level - topLevel) * 12, top, [onSelect, i] { onSelect(i); }, page);
            column->addWidget(row);
            _rows << row;
        }
        column->addStretch(1);
        _list->setWidget(page);
        layoutChildren();
    }

    void setActive(std::optional<int> active)
    {
        for (int i = 0; i < _rows.size(); ++i)
            static_cast<ChapterRow*>(_rows.at(i))->setMarks(active && *active == i, active && i < *active);
    }

    const QString& title() const { return _title; }

protected:
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }
    void paintEvent(QPaintEvent*) override
    {
        if (OutlineCollapse::instance().isCollapsed())
            return;
        QPainter p(this);
        p.setPen(QPen(AppTheme::bdrHairline(this), 1));
        p.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
    }

private:
    void layoutChildren()
    {
        _toggle->move(0, 0);
        _list->setGeometry(0, 0, width(), height());
        _toggle->raise();
    }

    TocToggleButton* _toggle;
    QScrollArea* _list;
    QGraphicsOpacityEffect* _fade;
    KitAnimation* _fadeAnimation;
    QList<QWidget*> _rows;
    QString _title;
};

DocumentOutlineRail::DocumentOutlineRail(MarkdownBuffer* buffer, bool editing, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _editing(editing)
    , _recomputeTimer(new QTimer(this))
    , _previewToc(new MarkdownTocController(this))
    , _rail(new OutlineRailPanel(this))
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _recomputeTimer->setSingleShot(true);
    _recomputeTimer->setInterval(recomputeDelayMs);
    connect(_recomputeTimer, &QTimer::timeout, this, &DocumentOutlineRail::recompute);
    connect(_previewToc, &MarkdownTocController::currentIndexChanged, this, [this](int rendered) {
        // Scrolling moves the mark only when the renderer lists the same headings.
        if (rendered < 0 || _previewToc->entries().size() != _outline.size() || rendered >= _outline.size())
            return;
        setActive(rendered);
    });
    if (buffer)
        connect(buffer, &MarkdownBuffer::textReplaced, this, &DocumentOutlineRail::scheduleRecompute);
    _rail->hide();
    _outline = ManuscriptToc::parseOutline(buffer ? buffer->rawMarkdown() : QString());
    showDocument();
    // The list fills in after the document's first frame.
    QTimer::singleShot(0, this, [this] {
        _rail->setContents(railTitle(), _outline, [this](int i) { navigate(i); });
        _rail->setActive(_activeIndex);
    });
}

QString DocumentOutlineRail::railTitle() const
{
    return _buffer && _buffer->isManuscript().value_or(false) ? QStringLiteral("Chapters")
                                                              : QStringLiteral("Contents");
}

bool DocumentOutlineRail::wantsRail(int width) const
{
    return _buffer && !_buffer->sourceLanguage() && _outline.size() >= 2 && width >= railMinWidth;
}

void DocumentOutlineRail::setEditing(bool editing)
{
    if (editing == _editing)
        return;
    _editing = editing;
    showDocument();
}

void DocumentOutlineRail::showDocument()
{
    const bool raw = _buffer && _buffer->sourceLanguage();
    _railShown = wantsRail(width());
    const qreal inset = _railShown ? railInset : 0;
    if (_editing) {
        if (!_editor) {
            _editor = new MarkdownEditorView(_buffer, inset, !raw, this);
            _layout->addWidget(_editor);
            connect(_editor->editor(), &QPlainTextEdit::textChanged, this,
                &DocumentOutlineRail::scheduleRecompute);
            connect(_editor->editor(), &QPlainTextEdit::cursorPositionChanged, this, [this] {
                scheduleRecompute();
                syncActiveFromCursor();
            });
        }
        _editor->setLeftInset(inset);
        _editor->show();
        if (_preview)
            _preview->hide();
    } else {
        const QString text = _buffer ? _buffer->rawMarkdown() : QString();
        if (!_preview || text != _previewText) {
            if (_preview)
                _preview->deleteLater();
            _preview = new MarkdownView(_buffer, raw ? nullptr : _previewToc, inset, !raw, this);
            _previewText = text;
            _layout->addWidget(_preview);
        } else if (_preview->sheet()) {
            _preview->sheet()->setLeftInset(inset);
        }
        _preview->show();
        if (_editor)
            _editor->hide();
    }
    layoutRail();
}

void DocumentOutlineRail::scheduleRecompute()
{
    _recomputeTimer->start();
}

void DocumentOutlineRail::recompute()
{
    if (!_buffer)
        return;
    _outline = ManuscriptToc::parseOutline(_buffer->rawMarkdown());
    if (_activeIndex && *_activeIndex >= _outline.size())
        _activeIndex = _outline.isEmpty() ? std::nullopt : std::optional<int>(int(_outline.size()) - 1);
    _rail->setContents(railTitle(), _outline, [this](int i) { navigate(i); });
    _rail->setActive(_activeIndex);
    const bool shown = wantsRail(width());
    if (shown != _railShown)
        showDocument();
    else
        layoutRail();
}

void DocumentOutlineRail::syncActiveFromCursor()
{
    if (!_editor || _outline.isEmpty())
        return;
    const int caret = _editor->editor()->textCursor().anchor();
    if (caret < 0)
        return;
    std::optional<int> active;
    for (int i = 0; i < _outline.size(); ++i) {
        if (_outline.at(i).offset <= caret)
            active = i;
        else
            break;
    }
    setActive(active);
}

void DocumentOutlineRail::setActive(std::optional<int> index)
{
    if (index == _activeIndex)
        return;
    _activeIndex = index;
    _rail->setActive(index);
}

int DocumentOutlineRail::proportionalTarget(int index, int outlineCount, int rendered)
{
    if (rendered <= 0)
        return -1;
    if (rendered == outlineCount)
        return index;
    const double fraction = outlineCount <= 1 ? 0.0 : double(index) / double(outlineCount - 1);
    const int target = int(std::round(fraction * (rendered - 1)));
    return std::clamp(target, 0, rendered - 1);
}

void DocumentOutlineRail::navigate(int index)
{
    if (index < 0 || index >= _outline.size())
        return;
    setActive(index);
    if (!_editing) {
        const int target
            = proportionalTarget(index, int(_outline.size()), int(_previewToc->entries().size()));
        if (target >= 0)
            _previewToc->jumpTo(target);
        return;
    }
    if (!_editor)
        return;
    QPlainTextEdit* edit = _editor->editor();
    const int length = edit->document()->characterCount() - 1;
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::clamp(_outline.at(index).offset, 0, std::max(0, length)));
    edit->setTextCursor(cursor);
    // Bring the heading's line to the top of the editor.
    edit->verticalScrollBar()->setValue(cursor.block().firstLineNumber());
}

QRect DocumentOutlineRail::railGeometry() const
{
    const int inner = std::max(width() - 48, 0);
    const int sheet = std::min(inner, 800);
    const int left = (inner - sheet) / 2 + 24 + 32;
    return QRect(left, 72, railWidth, std::max(0, height() - 72 - 32));
}

void DocumentOutlineRail::layoutRail()
{
    _lastMaxWidth = width();
    _rail->setVisible(_railShown);
    if (_railShown) {
        _rail->setGeometry(railGeometry());
        _rail->setActive(_activeIndex);
        _rail->raise();
    }
}

void DocumentOutlineRail::resizeEvent(QResizeEvent*)
{
    if (wantsRail(width()) != _railShown)
        showDocument();
    else
        layoutRail();
}
