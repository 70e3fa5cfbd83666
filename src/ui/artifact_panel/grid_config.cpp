#include "ui/artifact_panel/grid_config.h"

#include "ui/kit/kit_tooltip.h"
#include "ui/style/app_theme.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <array>

namespace {
constexpr int kGridRowHeight = 32;
constexpr int kGridColumnWidth = 160;
constexpr int kGridColumnMinWidth = 80;
constexpr int kGridCellPadding = 10;
constexpr int kHoverDelayMs = 400;
constexpr const char* kSizedProperty = "airyGridSized";
constexpr int kHoverBubbleMaxWidth = 420;
constexpr int kHoverTextLimit = 1000;
constexpr int kHoverGap = 8;

// Advances of the printable ASCII characters in the last font asked for,
// so that whether a plain value fits its cell is known without shaping it
// (shaping every visible cell twice, to elide and then to draw, is most of
// what a scrolled frame costs).
class AsciiAdvances {
public:
    // The text's width, or -1 when it has a character outside printable ASCII.
    qreal width(const QFont& font, const QString& text)
    {
        if (!_filled || !(font == _font)) {
            const QFontMetricsF metrics(font);
            for (int c = 0; c < int(_advance.size()); ++c)
                _advance[c] = metrics.horizontalAdvance(QChar(kFirstAscii + c));
            _font = font;
            _filled = true;
        }
        qreal total = 0;
        for (const QChar c : text) {
            const int at = c.unicode() - kFirstAscii;
            if (at < 0 || at >= int(_advance.size()))
                return -1;
            total += _advance[at];
        }
        return total;
    }

private:
    static constexpr int kFirstAscii = 32;
    std::array<qreal, 95> _advance {};
    QFont _font;
    bool _filled = false;
};

AsciiAdvances& asciiAdvances()
{
    static AsciiAdvances advances;
    return advances;
}

// Room kept for kerning and rounding when a summed width decides a fit.
constexpr qreal kFitSlack = 2;

// The hover tooltip of one view's cells (see installCellHoverTooltips).
class CellHoverTooltip : public QObject {
public:
    explicit CellHoverTooltip(QAbstractItemView* view)
        : QObject(view)
        , _view(view)
    {
        setObjectName(QStringLiteral("cellHoverTooltip"));
        _timer.setSingleShot(true);
        _timer.setInterval(kHoverDelayMs);
        connect(&_timer, &QTimer::timeout, this, [this] { show(); });
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
    }

    ~CellHoverTooltip() override
    {
        if (_bubble)
            _bubble->deleteLater();
        if (_anchor)
            _anchor->deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            return true; // the bubble below takes the toolkit's place
        case QEvent::MouseMove: {
            const QModelIndex index = _view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index != _hovered) {
                hide();
                _hovered = index;
                if (index.isValid())
                    _timer.start();
            }
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::Hide:
        case QEvent::KeyPress:
            hide();
            _hovered = QPersistentModelIndex();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void show()
    {
        if (!_hovered.isValid() || !_view->isVisible())
            return;
        QString text = _hovered.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        if (text.size() > kHoverTextLimit)
            text = text.left(kHoverTextLimit) + QStringLiteral("…");
        if (!_anchor) {
            _anchor = new QWidget(_view->viewport());
            _anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        _anchor->setGeometry(_view->visualRect(_hovered));
        if (!_bubble) {
            _bubble = KitTooltip::makeBubble(_view->window());
            _bubble->setWordWrap(true);
            _bubble->setMaximumWidth(kHoverBubbleMaxWidth);
        }
        // Above the cell, unless the window's top edge is too close.
        KitTooltip::place(_bubble, _anchor, text, KitTooltip::Side::above);
        if (_bubble->y() < 0)
            KitTooltip::place(_bubble, _anchor, text, KitTooltip::Side::below);
        const int right = _view->window()->width() - _bubble->width() - kHoverGap;
        _bubble->move(std::clamp(_bubble->x(), 0, std::max(0, right)), _bubble->y());
    }

    void hide()
    {
        _timer.stop();
        if (_bubble)
            _bubble->hide();
    }

    QAbstractItemView* _view;
    QPersistentModelIndex _hovered;
    QTimer _timer;
    QPointer<QLabel> _bubble;
    QPointer<QWidget> _anchor;
};
} // namespace

void installCellHoverTooltips(QAbstractItemView* view)
{
    if (!view || view->findChild<QObject*>(QStringLiteral("cellHoverTooltip"), Qt::FindDirectChildrenOnly))
        return;
    new CellHoverTooltip(view);
}

void applyAiryGridConfig(QTableView* view, bool editable)
{
    view->setShowGrid(true);
    // The delegate stripes the rows (the first of every two).
    view->setAlternatingRowColors(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sizes do not follow the theme: set once. Each of these walks every
    // row, so a view given them before its model never pays for that.
    if (!view->property(kSizedProperty).toBool()) {
        view->setProperty(kSizedProperty, true);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
        view->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
        view->horizontalHeader()->setMinimumSectionSize(kGridColumnMinWidth);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(false);
    const QColor canvas = AppTheme::documentCanvas(view);
    const QColor line = AppTheme::documentGridLine(view);
    QColor stripe = AppTheme::subtleOverlay(view, 0.025);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, canvas);
    palette.setColor(QPalette::Window, canvas);
    // Stripes are drawn as a faint overlay on the canvas.
    QColor alternate = canvas;
    alternate.setRgbF(canvas.redF() * (1 - stripe.alphaF()) + stripe.redF() * stripe.alphaF(),
        canvas.greenF() * (1 - stripe.alphaF()) + stripe.greenF() * stripe.alphaF(),
        canvas.blueF() * (1 - stripe.alphaF()) + stripe.blueF() * stripe.alphaF());
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, AppTheme::txtPrimary(view));
    palette.setColor(
        QPalette::Highlight, AppTheme::withAlpha(QColor(AppTheme::accent), editable ? 0.14 : 0.08));
    palette.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(view));
    view->setPalette(palette);
    const QString headerInk = AppTheme::txtSecondary(view).name();
    view->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background: %2; border: none; }"
                                       "QHeaderView { background: %2; color: %3; }"
                                       "QTableCornerButton::section { background: %2; border: none; }")
                            .arg(line.name(), canvas.name(), headerInk));
}

HoverTooltipCellDelegate::HoverTooltipCellDelegate(QTableView* view, bool editable)
    : QStyledItemDelegate(view)
    , _view(view)
    , _editable(editable)
{
    installCellHoverTooltips(view);
}

void HoverTooltipCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect r = option.rect;
    const QModelIndex current = _view->currentIndex();
    const bool isCurrentRow = current.isValid() && current.row() == index.row();
    if (index.row() % 2 == 0)
        painter->fillRect(r, option.palette.color(QPalette::AlternateBase));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, option.palette.color(QPalette::Highlight));
    else if (_editable && isCurrentRow)
        painter->fillRect(r, AppTheme::withAlpha(QColor(AppTheme::accent), 0.05));
    QString line = index.data(Qt::DisplayRole).toString();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QRect textRect = r.adjusted(kGridCellPadding, 0, -kGridCellPadding, 0);
    if (!line.isEmpty() && textRect.width() > 0) {
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        const qreal summed = asciiAdvances().width(option.font, line);
        if (summed < 0 || summed + kFitSlack > textRect.width())
            line = option.fontMetrics.elidedText(line, Qt::ElideRight, textRect.width());
        // Drawn at its baseline: one shaping, no text formatting.
        const QFontMetrics& metrics = option.fontMetrics;
        const int baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(textRect.left(), baseline), line);
    }
    if (current == index) {
        const QColor frame = _editable ? QColor(AppTheme::accent) : AppTheme::documentGridLine(_view);
        painter->setPen(QPen(frame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
