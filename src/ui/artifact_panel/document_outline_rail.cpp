#include "ui/artifact_panel/document_outline_rail.h"

#include "data/artifacts/markdown_buffer.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/content/document_sheet.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kRowHeight = 30;
constexpr int kHoverMs = 120;
constexpr int kFadeMs = 180;

constexpr int kCaptionHeight = 32;

// The contents list, painted as one widget (a long document has many
// headings): a caption, then one row per heading with its number (top
// level), indent and label; the active row in the accent colour, a faint
// fill under the pointer, the raw title as the row's tooltip.
class TocList : public QWidget {
public:
    struct Row {
        QString label;
        QString title;
        QString number;
        int indent = 0;
        bool topLevel = false;
    };

    explicit TocList(QWidget* parent)
        : QWidget(parent)
        , _hover(new KitAnimation(this))
    {
        setMouseTracking(true);
        setAutoFillBackground(false);
        connect(_hover, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setRows(const QString& caption, QList<Row> rows, std::function<void(int)> onSelect)
    {
        _caption = caption;
        _rows = std::move(rows);
        _onSelect = std::move(onSelect);
        _hovered = -1;
        _hover->jumpTo(0);
        Zoom::setFixedHeight(this, kCaptionHeight + int(_rows.size()) * kRowHeight + 8);
        update();
    }
    void setActive(std::optional<int> active)
    {
        if (active == _active)
            return;
        _active = active;
        update();
    }
    int rowCount() const { return int(_rows.size()); }
    int rowAt(const QPoint& pos) const
    {
        if (pos.y() < kCaptionHeight)
            return -1;
        const int row = (pos.y() - kCaptionHeight) / kRowHeight;
        return row < _rows.size() ? row : -1;
    }
    QRect rowRect(int row) const { return QRect(0, kCaptionHeight + row * kRowHeight, width(), kRowHeight); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int row = rowAt(help->pos());
            if (row >= 0)
                QToolTip::showText(help->globalPos(), _rows.at(row).title, this, rowRect(row));
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { hoverRow(rowAt(event->position().toPoint())); }
    void leaveEvent(QEvent*) override { hoverRow(-1); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int row = rowAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && row >= 0 && _onSelect) {
            const auto select = _onSelect;
            select(row);
        }
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont captionFont = AppTheme::text(this, TextRole::labelSmall).font;
        if (event->rect().top() < kCaptionHeight) {
            p.setFont(captionFont);
            p.setPen(AppTheme::txtTertiary(this));
            p.drawText(
                QRectF(34, 6, width() - 40, kCaptionHeight - 14), Qt::AlignVCenter | Qt::AlignLeft, _caption);
        }
        const int first = std::max(0, (event->rect().top() - kCaptionHeight) / kRowHeight);
        const int last
            = std::min(int(_rows.size()) - 1, (event->rect().bottom() - kCaptionHeight) / kRowHeight);
        const QColor accent = AppTheme::accentText(this, QColor(AppTheme::accent));
        QFont mono = MarkdownEditorView::editorFont();
        mono.setPixelSize(11);
        QFont top = AppTheme::text(this, TextRole::bodySmall).font;
        QFont nested = AppTheme::text(this, TextRole::labelSmall).font;
        for (int i = first; i <= last; ++i) {
            const Row& row = _rows.at(i);
            const QRectF r = rowRect(i);
            const bool active = _active && *_active == i;
            const bool passed = _active && i < *_active;
            if (i == _hovered && _hover->value() > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(AppTheme::subtleOverlay(this, 0.05 * _hover->value()));
                p.drawRoundedRect(r.adjusted(2, 1, -2, -1), 6, 6);
            }
            if (active) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(AppTheme::accent));
                p.drawRoundedRect(QRectF(0, r.top() + 6, 2, r.height() - 12), 1, 1);
            }
            qreal x = 10 + row.indent;
            if (row.topLevel) {
                p.setFont(mono);
                p.setPen(
                    active ? accent : (passed ? AppTheme::txtSecondary(this) : AppTheme::txtTertiary(this)));
                p.drawText(QRectF(x, r.top(), 22, r.height()), Qt::AlignVCenter | Qt::AlignLeft, row.number);
                x += 24;
            }
            QFont font = row.topLevel ? top : nested;
            font.setBold(active);
            p.setFont(font);
            p.setPen(active ? accent : AppTheme::txtSecondary(this));
            const QRectF textRect(x, r.top(), width() - x - 8, r.height());
            p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(font).elidedText(row.label, Qt::ElideRight, int(textRect.width())));
        }
    }

private:
    void hoverRow(int row)
    {
        setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (row == _hovered)
            return;
        if (_hovered >= 0)
            update(rowRect(_hovered));
        _hovered = row;
        _hover->jumpTo(0);
        if (row >= 0)
            _hover->animateTo(1, kHoverMs);
    }

    QString _caption;
    QList<Row> _rows;
    std::function<void(int)> _onSelect;
    std::optional<int> _active;
    int _hovered = -1;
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
        Zoom::setFixedSize(this, 28, 28);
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
        , _rows(new TocList(nullptr))
    {
        _list->setWidget(_rows);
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
        int topLevel = 1;
        if (!headings.isEmpty()) {
            topLevel = headings.first().level;
            for (const auto& h : headings)
                topLevel = std::min(topLevel, h.level);
        }
        QList<TocList::Row> rows;
        rows.reserve(headings.size());
        int number = 0;
        for (const ManuscriptChapterHeading& h : headings) {
            const bool top = h.level == topLevel;
            rows.append(TocList::Row { ManuscriptToc::displayLabel(h.title), h.title,
                top ? QStringLiteral("%1").arg(++number, 2, 10, QLatin1Char('0')) : QString(),
                (h.level - topLevel) * 12, top });
        }
        _rows->setRows(title, std::move(rows), std::move(onSelect));
        layoutChildren();
    }

    void setActive(std::optional<int> active) { _rows->setActive(active); }
    TocList* list() const { return _rows; }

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
    TocList* _rows;
    QString _title;
};

DocumentOutlineRail::DocumentOutlineRail(MarkdownBuffer* buffer, bool editing, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _editing(editing)
    , _recomputeTimer(new QTimer(this))
    , _previewTimer(new QTimer(this))
    , _previewToc(new MarkdownTocController(this))
    , _rail(new OutlineRailPanel(this))
    , _layout(new QVBoxLayout(this))
    , _editorScrollAnimation(new QVariantAnimation(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _editorScrollAnimation->setDuration(editorScrollMs);
    _editorScrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_editorScrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (_editor)
            _editor->sheet()->verticalScrollBar()->setValue(value.toInt());
    });
    _recomputeTimer->setSingleShot(true);
    _recomputeTimer->setInterval(recomputeDelayMs);
    connect(_recomputeTimer, &QTimer::timeout, this, &DocumentOutlineRail::recompute);
    connect(_previewToc, &MarkdownTocController::currentIndexChanged, this, [this](int rendered) {
        // Scrolling moves the mark only when the renderer lists the same headings.
        if (rendered < 0 || _previewToc->entries().size() != _outline.size() || rendered >= _outline.size())
            return;
        setActive(rendered);
    });
    _previewTimer->setSingleShot(true);
    _previewTimer->setInterval(previewFollowDelayMs);
    connect(_previewTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && previewIsBehind())
            showDocument();
    });
    if (buffer) {
        connect(buffer, &MarkdownBuffer::textReplaced, this, &DocumentOutlineRail::scheduleRecompute);
        connect(buffer, &Artifact::changed, this, &DocumentOutlineRail::followBuffer);
    }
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
            connect(
                _editor->editor(), &QTextEdit::textChanged, this, &DocumentOutlineRail::scheduleRecompute);
            connect(_editor->editor(), &QTextEdit::cursorPositionChanged, this, [this] {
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

bool DocumentOutlineRail::previewIsBehind() const
{
    return !_editing && _preview && _buffer && _buffer->rawMarkdown() != _previewText;
}

void DocumentOutlineRail::followBuffer()
{
    if (!isVisible() || !previewIsBehind())
        return;
    _previewTimer->start();
    scheduleRecompute();
}

void DocumentOutlineRail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (previewIsBehind()) {
        showDocument();
        scheduleRecompute();
    }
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
        // A long document may still be read in slices: count every heading.
        _previewToc->requestAllEntries();
        const int target
            = proportionalTarget(index, int(_outline.size()), int(_previewToc->entries().size()));
        if (target >= 0)
            _previewToc->jumpTo(target);
        return;
    }
    if (!_editor)
        return;
    QTextEdit* edit = _editor->editor();
    const int length = edit->document()->characterCount() - 1;
    const int offset = std::clamp(_outline.at(index).offset, 0, std::max(0, length));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(offset);
    // The sheet scrolls to the heading by itself, not by following the caret.
    _editor->setKeepCaretInView(false);
    edit->setTextCursor(cursor);
    _editor->setKeepCaretInView(true);
    // Lay the field out down to the heading, so the sheet is tall enough.
    edit->document()->documentLayout()->blockBoundingRect(cursor.block());
    if (const std::optional<int> y
        = estimateEditorScrollY(edit->toPlainText(), offset, documentInteriorWidth()))
        animateEditorTo(*y);
}

std::optional<int> DocumentOutlineRail::documentInteriorWidth() const
{
    if (_lastMaxWidth <= 0)
        return std::nullopt;
    int width = std::min(std::max(_lastMaxWidth - 48, 0), MarkdownEditorView::sheetMaxWidth) - 112;
    if (_railShown && !OutlineCollapse::instance().isCollapsed())
        width -= railInset;
    if (width <= 0)
        return std::nullopt;
    return width;
}

std::optional<int> DocumentOutlineRail::estimateEditorScrollY(
    const QString& text, int offset, std::optional<int> interiorWidth)
{
    if (text.isEmpty() || !interiorWidth || *interiorWidth <= 0)
        return std::nullopt;
    const QFont font = MarkdownEditorView::editorFont();
    const QFontMetricsF metrics(font);
    // A line of a fixed-pitch face that is obviously narrower than the width
    // is one line without laying it out.
    const bool fixedPitch = QFontInfo(font).fixedPitch();
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    const qreal width = *interiorWidth;
    const QStringView before = QStringView(text).left(std::clamp(offset, 0, int(text.size())));
    qint64 lines = 0;
    qsizetype start = 0;
    // The lines before the heading's own: the heading lands at the top.
    while (start < before.size()) {
        qsizetype end = before.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = before.size();
        const QStringView line = before.mid(start, end - start);
        bool plain = fixedPitch && (line.size() + 1) * advance <= width;
        for (qsizetype i = 0; plain && i < line.size(); ++i)
            plain = line.at(i).unicode() >= 0x20 && line.at(i).unicode() < 0x7f;
        if (plain) {
            ++lines;
        } else {
            QTextLayout layout(line.toString(), font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int count = 0;
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(width);
                ++count;
            }
            layout.endLayout();
            lines += std::max(count, 1);
        }
        start = end + 1;
    }
    return int(std::round(lines * MarkdownEditorView::linePixels())) + editorTextTop;
}

void DocumentOutlineRail::animateEditorTo(int y)
{
    if (!_editor)
        return;
    QScrollBar* bar = _editor->sheet()->verticalScrollBar();
    _editorScrollAnimation->stop();
    _editorScrollAnimation->setStartValue(bar->value());
    // Each step is held within the range the scroll bar has then: the sheet
    // may still be growing as the text is laid out.
    _editorScrollAnimation->setEndValue(std::max(0, y));
    _editorScrollAnimation->start();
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
