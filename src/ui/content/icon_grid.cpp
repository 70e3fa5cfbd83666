#include "ui/content/icon_grid.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

IconGrid::IconGrid(QList<IconGridItem> items, QWidget* parent, const IconGridStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _items(std::move(items))
{
    _style.columns = qMax(1, _style.columns);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void IconGrid::setItems(QList<IconGridItem> items)
{
    _items = std::move(items);
    _hovered = _pressed = -1;
    updateGeometry();
    update();
}

QString IconGrid::iconAssetPath(const QString& icon)
{
    return QStringLiteral("assets/icons/") + icon + QStringLiteral(".svg");
}

QColor IconGrid::badgeColour(int index) const
{
    if (index < 0 || index >= _items.size())
        return {};
    return _items.at(index).badgeColor.value_or(QColor::fromRgba(_style.defaultBadge));
}

qreal IconGrid::itemWidthFor(qreal width) const
{
    const qreal gaps = pxf(_style.spacing) * (_style.columns - 1);
    return qMax<qreal>(0, (width - gaps) / _style.columns);
}

qreal IconGrid::itemHeight() const
{
    return 2 * pxf(_style.itemPadding) + pxf(_style.iconSize) + pxf(_style.labelGap)
        + KitPaint::lineHeight(this, _style.label);
}

QRectF IconGrid::itemRectFor(int index, qreal width) const
{
    const int row = index / _style.columns;
    const int column = index % _style.columns;
    const qreal w = itemWidthFor(width);
    return QRectF(
        column * (w + pxf(_style.spacing)), row * (itemHeight() + pxf(_style.runSpacing)), w, itemHeight());
}

QRectF IconGrid::itemRect(int index) const
{
    return itemRectFor(index, width());
}

QRectF IconGrid::iconRect(int index) const
{
    const QRectF item = itemRect(index);
    const qreal s = pxf(_style.iconSize);
    return QRectF(item.center().x() - s / 2, item.top() + pxf(_style.itemPadding), s, s);
}

QRectF IconGrid::badgeRect(int index) const
{
    const QRectF icon = iconRect(index);
    const qreal b = pxf(_style.badge);
    const qreal overlap = pxf(_style.badgeOverlap);
    return QRectF(icon.right() - overlap, icon.top() - b + overlap, b, b);
}

int IconGrid::indexAt(const QPointF& pos) const
{
    for (int i = 0; i < _items.size(); ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return -1;
}

int IconGrid::heightForWidth(int width) const
{
    Q_UNUSED(width)
    if (_items.isEmpty())
        return 0;
    const int rows = int((_items.size() + _style.columns - 1) / _style.columns);
    return int(std::ceil(rows * itemHeight() + (rows - 1) * pxf(_style.runSpacing)));
}

QSize IconGrid::sizeHint() const
{
    const int w = px(360);
    return { w, heightForWidth(w) };
}

QSize IconGrid::minimumSizeHint() const
{
    const int w = px(_style.columns * (_style.iconSize + 2 * _style.itemPadding))
        + px(_style.spacing * (_style.columns - 1));
    return { w, heightForWidth(w) };
}

void IconGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = indexAt(event->position());
    if (hovered != _hovered) {
        _hovered = hovered;
        setCursor(hovered >= 0 && _items.at(hovered).onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    KitWidget::mouseMoveEvent(event);
}

void IconGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = indexAt(event->position());
        update();
    }
    KitWidget::mousePressEvent(event);
}

void IconGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = std::exchange(_pressed, -1);
    update();
    KitWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || pressed < 0 || indexAt(event->position()) != pressed)
        return;
    // The callback may replace the items (or delete the grid): take a copy.
    const std::function<void()> onTap = _items.at(pressed).onTap;
    if (onTap)
        onTap();
}

void IconGrid::leaveEvent(QEvent* event)
{
    if (_hovered >= 0) {
        _hovered = -1;
        update();
    }
    unsetCursor();
    KitWidget::leaveEvent(event);
}

void IconGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor iconColour = AppTheme::withAlpha(AppTheme::txtPrimary(this), _style.iconOpacity);
    const QColor labelColour = AppTheme::withAlpha(AppTheme::txtSecondary(this), _style.labelOpacity);
    const QFont labelFont = KitPaint::font(this, _style.label);
    const QFontMetricsF metrics(labelFont);
    for (int i = 0; i < _items.size(); ++i) {
        const IconGridItem& item = _items.at(i);
        const QRectF box = itemRect(i);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(_style.radius));
        if (i == _pressed || (i == _hovered && item.onTap))
            p.fillPath(shape, KitPaint::interactionOverlay(this, true, i == _pressed, _style.overlay));

        const QRectF icon = iconRect(i);
        if (!KitIcons::paintSvg(p, icon, iconAssetPath(item.icon), iconColour)
            && item.fallback != KitIcon::none)
            KitIcons::paint(p, icon, item.fallback, iconColour);
        if (item.showBadge) {
            const QRectF badge = badgeRect(i);
            const qreal border = pxf(_style.badgeBorder);
            p.setPen(QPen(AppTheme::bgCard(this), border));
            p.setBrush(badgeColour(i));
            p.drawEllipse(badge.adjusted(border / 2, border / 2, -border / 2, -border / 2));
        }

        const QRectF label(box.left() + pxf(_style.itemPadding), icon.bottom() + pxf(_style.labelGap),
            box.width() - 2 * pxf(_style.itemPadding), KitPaint::lineHeight(this, _style.label));
        p.setFont(labelFont);
        p.setPen(labelColour);
        p.drawText(label, Qt::AlignCenter, metrics.elidedText(item.label, Qt::ElideRight, label.width()));
    }
}
