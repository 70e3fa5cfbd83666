#include "shell/mobile_rail.h"

#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int railIcon = 26;
constexpr int tilePaddingV = 16;
constexpr int iconLabelGap = 8;
constexpr int listPaddingV = 12;
constexpr int innerRadius = 20;
constexpr TextSpec railLabel { 10, 400, 0.2, 1.2 };

// One tile: the icon over its label (at most two lines).
class RailTile : public KitTapWidget {
public:
    RailTile(const MobileRailItem& item, const KitInk& iconInk, std::function<void()> tap, QWidget* parent)
        : KitTapWidget(std::move(tap), parent)
        , _item(item)
        , _iconInk(iconInk)
    {
        setAccessibleName(item.label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int w = px(MobileRailPanel::panelWidth);
        return { w, heightForWidth(w) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSizeF label = KitPaint::measureText(this, railLabel, _item.label, labelWidth(width), 2);
        return qCeil(pxf(2 * tilePaddingV + railIcon + iconLabelGap) + label.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(painter, this, QRectF(rect()));
        const qreal icon = pxf(railIcon);
        const QRectF iconBox((width() - icon) / 2, pxf(tilePaddingV), icon, icon);
        const QColor tint = _iconInk.resolve(this);
        if (_item.iconAsset.isEmpty() || !KitIcons::paintSvg(painter, iconBox, _item.iconAsset, tint))
            KitIcons::paint(painter, iconBox, _item.glyph, tint);
        const qreal labelLeft = (width() - labelWidth(width())) / 2;
        KitPaint::drawText(painter, this, railLabel, _item.label,
            QPointF(labelLeft, iconBox.bottom() + pxf(iconLabelGap)), labelWidth(width()),
            AppTheme::txtSecondary(this), 2, Qt::AlignHCenter);
    }

private:
    qreal labelWidth(int width) const { return std::max<qreal>(0, width - pxf(8)); }

    MobileRailItem _item;
    KitInk _iconInk;
};

// The rail's card: its two inner corners rounded.
class RailCard : public QWidget {
public:
    RailCard(bool leftEdge, QWidget* parent)
        : QWidget(parent)
        , _leftEdge(leftEdge)
    {
        setObjectName(QStringLiteral("mobileRailCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgCard(this));
        painter.drawPath(shape(rect()));
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Clip the tiles to the same shape.
        setMask(QRegion(shape(rect()).toFillPolygon().toPolygon()));
    }

private:
    QPainterPath shape(const QRectF& box) const
    {
        const qreal r = std::min<qreal>(innerRadius, box.width() / 2);
        QPainterPath path;
        if (_leftEdge) {
            path.moveTo(box.topLeft());
            path.lineTo(box.right() - r, box.top());
            path.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
            path.lineTo(box.right(), box.bottom() - r);
            path.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
            path.lineTo(box.bottomLeft());
        } else {
            path.moveTo(box.topRight());
            path.lineTo(box.left() + r, box.top());
            path.quadTo(box.topLeft(), QPointF(box.left(), box.top() + r));
            path.lineTo(box.left(), box.bottom() - r);
            path.quadTo(box.bottomLeft(), QPointF(box.left() + r, box.bottom()));
            path.lineTo(box.bottomRight());
        }
        path.closeSubpath();
        return path;
    }

    bool _leftEdge;
};

ElegantDivider* faintDivider(QWidget* parent)
{
    auto* divider = new ElegantDivider(0.08, parent);
    divider->setInsets(KitInsets::symmetric(16, 0));
    return divider;
}

} // namespace

MobileRailPanel::MobileRailPanel(OverlayHost* host, bool leftEdge, const QList<MobileRailItem>& items,
    std::function<void()> onMore, const QList<MobileRailItem>& secondaryItems)
    : OverlayEntry(host)
    , _leftEdge(leftEdge)
{
    setObjectName(QStringLiteral("mobileRail"));
    setBarrierColor(AppTheme::shade(qRound(0.32 * 255)));
    setTransition(slideMs, QEasingCurve::OutCubic);
    setCountsAsModal(false);
    connect(this, &OverlayEntry::finishing, this, [this] { setTransition(slideMs, QEasingCurve::InCubic); });

    _panel = new RailCard(leftEdge, this);
    auto* outer = new QVBoxLayout(_panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(_panel);
    // No Tab stop of its own: focus goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    Zoom::setMargins(this, column, 0, listPaddingV, 0, listPaddingV);
    column->setSpacing(0);
    auto addTile = [this, list, column](const MobileRailItem& item, const KitInk& iconInk) {
        auto action = item.action;
        auto* tile = new RailTile(
            item, iconInk, [this, action] { close(action); }, list);
        _tiles.insert(item.label, tile);
        column->addWidget(tile);
    };
    for (const MobileRailItem& item : items)
        addTile(item, ink(&AppTheme::txtPrimary));
    if (!secondaryItems.isEmpty()) {
        column->addWidget(faintDivider(list));
        for (const MobileRailItem& item : secondaryItems)
            addTile(item, ink(&AppTheme::txtPrimary));
    }
    column->addWidget(faintDivider(list));
    MobileRailItem more;
    more.label = QStringLiteral("More");
    more.glyph = KitIcon::ellipsis;
    more.action = std::move(onMore);
    addTile(more, ink(&AppTheme::txtSecondary));
    column->addStretch(1);
    scroll->setWidget(list);
}

QRect MobileRailPanel::panelGeometry() const
{
    const int shift = qRound(panelWidth * (1.0 - transitionValue()));
    const int x = _leftEdge ? -shift : width() - panelWidth + shift;
    return { x, 0, panelWidth, height() };
}

QWidget* MobileRailPanel::tileFor(const QString& label) const
{
    return _tiles.value(label, nullptr);
}

void MobileRailPanel::close(std::function<void()> followUp)
{
    if (isFinished())
        return;
    if (followUp) {
        // Runs once the rail has been removed from the window.
        connect(this, &QObject::destroyed, QCoreApplication::instance(), [followUp] { followUp(); });
    }
    finish();
}

void MobileRailPanel::layoutContent()
{
    if (_panel)
        _panel->setGeometry(panelGeometry());
    update();
}

bool MobileRailPanel::isOnSurface(const QPoint& pos) const
{
    return panelGeometry().contains(pos);
}

MobileRailPanel* showMobileRail(QWidget* context, bool leftEdge, const QList<MobileRailItem>& items,
    std::function<void()> onMore, const QList<MobileRailItem>& secondaryItems)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    auto* panel = new MobileRailPanel(host, leftEdge, items, std::move(onMore), secondaryItems);
    panel->open();
    return panel;
}
