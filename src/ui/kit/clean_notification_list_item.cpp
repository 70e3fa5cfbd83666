#include "ui/kit/clean_notification_list_item.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/list_item_format.h"
#include "ui/style/app_theme.h"

#include <QPainter>

#include <cmath>

namespace {
struct NotificationRowStyle {
    qreal padding = 20;
    qreal icon = 22;
    qreal iconTop = 2;
    qreal iconGap = 16;
    TextSpec titleRead { 17, 400, 0.2, 1.3 };
    TextSpec titleUnread { 17, 500, 0.2, 1.3 };
    qreal bodyGap = 6;
    TextSpec body { 14, 300, 0.25, 1.5 };
    qreal timeGap = 8;
    TextSpec time { 11, 400, 0.2, 1.3 };
    qreal dotGap = 12;
    qreal dot = 8;
    qreal dotTop = 8;
};
constexpr NotificationRowStyle noteStyle {};
} // namespace

CleanNotificationListItem::CleanNotificationListItem(const Content& content, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    setClickable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(content.title);
}

void CleanNotificationListItem::setRead(bool read)
{
    _content.read = read;
    invalidatePaintCache();
    updateGeometry();
    update();
}

qreal CleanNotificationListItem::columnWidth(qreal width) const
{
    qreal w = width - pxf(2 * noteStyle.padding + noteStyle.icon + noteStyle.iconGap);
    if (!_content.read)
        w -= pxf(noteStyle.dotGap + noteStyle.dot);
    return w;
}

QSize CleanNotificationListItem::sizeHint() const
{
    return { px(360), heightForWidth(px(360)) };
}

int CleanNotificationListItem::heightForWidth(int width) const
{
    const auto& s = noteStyle;
    const qreal w = columnWidth(width);
    const TextSpec& title = _content.read ? s.titleRead : s.titleUnread;
    qreal h = KitPaint::measureText(this, title, _content.title, w, 2).height();
    h += pxf(s.bodyGap) + KitPaint::measureText(this, s.body, _content.body, w, 2).height();
    h += pxf(s.timeGap) + KitPaint::lineHeight(this, s.time);
    return int(std::ceil(h + pxf(2 * s.padding)));
}

void CleanNotificationListItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString time = ListItemFormat::relativeTime(_content.time);
    // Only an unread row paints its own opaque background: text drawn into a
    // transparent cache would blend without the gamma correction it gets on
    // an opaque surface, so a read row paints directly.
    if (_content.read)
        paintRow(p, time);
    else
        paintCached(
            p, qHashMulti(0, isPressed(), isHovered(), time), [&](QPainter& q) { paintRow(q, time); });
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), 0);
}

void CleanNotificationListItem::paintRow(QPainter& p, const QString& time) const
{
    const auto& s = noteStyle;
    if (!_content.read)
        p.fillRect(rect(), AppTheme::bgSecondary(this));
    KitPaint::stateOverlay(p, this, QRectF(rect()));
    const qreal pad = pxf(s.padding);
    const QColor purple = QColor::fromRgba(unreadPurple);
    KitIcons::paint(p, QRectF(pad, pad + pxf(s.iconTop), pxf(s.icon), pxf(s.icon)),
        ListItemFormat::notificationIcon(_content.type),
        _content.read ? AppTheme::txtTertiary(this) : purple);
    const qreal x = pad + pxf(s.icon + s.iconGap);
    const qreal w = columnWidth(width());
    qreal y = pad;
    y += KitPaint::drawText(p, this, _content.read ? s.titleRead : s.titleUnread, _content.title,
        QPointF(x, y), w, AppTheme::txtPrimary(this), 2);
    y += pxf(s.bodyGap);
    y += KitPaint::drawText(
        p, this, s.body, _content.body, QPointF(x, y), w, AppTheme::txtSecondary(this), 2);
    y += pxf(s.timeGap);
    KitPaint::drawText(p, this, s.time, time, QPointF(x, y), w, AppTheme::txtTertiary(this), 1);
    if (!_content.read) {
        p.setPen(Qt::NoPen);
        p.setBrush(purple);
        p.drawEllipse(QRectF(x + w + pxf(s.dotGap), pad + pxf(s.dotTop), pxf(s.dot), pxf(s.dot)));
    }
}
