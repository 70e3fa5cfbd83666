#include "ui/kit/clean_chat_list_item.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/list_item_format.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
struct ChatRowStyle {
    qreal padding = 20;
    qreal icon = 22;
    qreal iconTop = 2;
    qreal iconGap = 16;
    TextSpec title { 16, 600, -0.1, 1.3 };
    TextSpec time { 11, 400, 0.2, 1.3 };
    qreal timeGap = 12;
    qreal previewGap = 6;
    TextSpec preview { 14, 300, 0.1, 1.45 };
    qreal chevron = 20;
    qreal chevronTop = 8;
    qreal chevronGap = 8;
    qreal radius = 6;
};
constexpr ChatRowStyle chatStyle {};
} // namespace

CleanChatListItem::CleanChatListItem(const Content& content, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    setClickable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(content.title);
}

QString CleanChatListItem::timeLabel() const
{
    return ListItemFormat::relativeTime(_content.time);
}

namespace {

qreal columnWidth(qreal zoom, qreal width)
{
    const auto& s = chatStyle;
    return width - zoom * (2 * s.padding + s.icon + s.iconGap + s.chevronGap + s.chevron);
}

// The row at the origin, `size` large; `overlay` is the hover or press tint.
void paintChatRow(QPainter& p, const QWidget* context, const QSizeF& size,
    const CleanChatListItem::Content& content, const QColor& overlay)
{
    const auto& s = chatStyle;
    const qreal zoom = ZoomScope::factorAt(context);
    if (overlay.alpha() > 0)
        p.fillPath(KitPaint::roundedRect(QRectF(QPointF(), size), zoom * s.radius), overlay);
    const qreal pad = zoom * s.padding;
    const QRectF icon(pad, pad + zoom * s.iconTop, zoom * s.icon, zoom * s.icon);
    const QColor secondary = AppTheme::txtSecondary(context);
    if (!KitIcons::paintSvg(p, icon, content.iconAsset, secondary))
        KitIcons::paint(p, icon, KitIcon::messageCircle, secondary);

    const QString time = ListItemFormat::relativeTime(content.time);
    const qreal x = icon.right() + zoom * s.iconGap;
    const qreal colW = columnWidth(zoom, size.width());
    const qreal timeW = KitPaint::textWidth(context, s.time, time);
    const qreal titleH = KitPaint::lineHeight(context, s.title);
    const qreal titleW = qMax<qreal>(0, colW - timeW - zoom * s.timeGap);
    KitPaint::drawText(
        p, context, s.title, content.title, QPointF(x, pad), titleW, AppTheme::txtPrimary(context), 1);
    const qreal timeH = KitPaint::lineHeight(context, s.time);
    KitPaint::drawText(p, context, s.time, time, QPointF(x + colW - timeW, pad + (titleH - timeH) / 2),
        timeW + 1, AppTheme::txtTertiary(context), 1);
    if (!content.preview.isEmpty())
        KitPaint::drawText(p, context, s.preview, content.preview,
            QPointF(x, pad + titleH + zoom * s.previewGap), colW, secondary, 2);
    const qreal chev = zoom * s.chevron;
    KitIcons::paint(p, QRectF(x + colW + zoom * s.chevronGap, pad + zoom * s.chevronTop, chev, chev),
        KitIcon::chevronRight, AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.5));
}

} // namespace

QSize CleanChatListItem::sizeHint() const
{
    return { px(360), heightForWidth(px(360)) };
}

int CleanChatListItem::heightForWidth(int width) const
{
    return heightFor(this, _content, width);
}

int CleanChatListItem::heightFor(const QWidget* context, const Content& content, int width)
{
    const auto& s = chatStyle;
    const qreal zoom = ZoomScope::factorAt(context);
    qreal h = KitPaint::lineHeight(context, s.title);
    if (!content.preview.isEmpty())
        h += zoom * s.previewGap
            + KitPaint::measureText(context, s.preview, content.preview, columnWidth(zoom, width), 2)
                  .height();
    h = qMax(h, zoom * (s.iconTop + s.icon));
    return int(std::ceil(h + zoom * 2 * s.padding));
}

void CleanChatListItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // No opaque background of its own: painted directly (see KitWidget::paintCached).
    paintChatRow(p, this, size(), _content, KitPaint::interactionOverlay(this, isHovered(), isPressed()));
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(chatStyle.radius));
}

void CleanChatListItem::paintRow(
    QPainter& p, const QWidget* context, const QRect& rect, const Content& content, bool hovered)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    paintChatRow(p, context, rect.size(), content, KitPaint::interactionOverlay(context, hovered, false));
    p.restore();
}
