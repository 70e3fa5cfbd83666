#include "ui/kit/clean_chat_list_item.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/list_item_format.h"
#include "ui/style/app_theme.h"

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

qreal CleanChatListItem::columnWidth(qreal width) const
{
    return width
        - pxf(2 * chatStyle.padding + chatStyle.icon + chatStyle.iconGap + chatStyle.chevronGap
            + chatStyle.chevron);
}

QSize CleanChatListItem::sizeHint() const
{
    return { px(360), heightForWidth(px(360)) };
}

int CleanChatListItem::heightForWidth(int width) const
{
    qreal h = KitPaint::lineHeight(this, chatStyle.title);
    if (!_content.preview.isEmpty())
        h += pxf(chatStyle.previewGap)
            + KitPaint::measureText(this, chatStyle.preview, _content.preview, columnWidth(width), 2)
                  .height();
    h = qMax(h, pxf(chatStyle.iconTop + chatStyle.icon));
    return int(std::ceil(h + pxf(2 * chatStyle.padding)));
}

void CleanChatListItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString time = timeLabel();
    // No opaque background of its own: painted directly (see KitWidget::paintCached).
    paintRow(p, time);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(chatStyle.radius));
}

void CleanChatListItem::paintRow(QPainter& p, const QString& time) const
{
    const auto& s = chatStyle;
    KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(s.radius)));
    const qreal pad = pxf(s.padding);
    const QRectF icon(pad, pad + pxf(s.iconTop), pxf(s.icon), pxf(s.icon));
    const QColor secondary = AppTheme::txtSecondary(this);
    if (!KitIcons::paintSvg(p, icon, _content.iconAsset, secondary))
        KitIcons::paint(p, icon, KitIcon::messageCircle, secondary);

    const qreal x = icon.right() + pxf(s.iconGap);
    const qreal colW = columnWidth(width());
    const qreal timeW = KitPaint::textWidth(this, s.time, time);
    const qreal titleH = KitPaint::lineHeight(this, s.title);
    const qreal titleW = qMax<qreal>(0, colW - timeW - pxf(s.timeGap));
    KitPaint::drawText(
        p, this, s.title, _content.title, QPointF(x, pad), titleW, AppTheme::txtPrimary(this), 1);
    const qreal timeH = KitPaint::lineHeight(this, s.time);
    KitPaint::drawText(p, this, s.time, time, QPointF(x + colW - timeW, pad + (titleH - timeH) / 2),
        timeW + 1, AppTheme::txtTertiary(this), 1);
    if (!_content.preview.isEmpty())
        KitPaint::drawText(p, this, s.preview, _content.preview, QPointF(x, pad + titleH + pxf(s.previewGap)),
            colW, secondary, 2);
    const qreal chev = pxf(s.chevron);
    KitIcons::paint(p, QRectF(x + colW + pxf(s.chevronGap), pad + pxf(s.chevronTop), chev, chev),
        KitIcon::chevronRight, AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.5));
}
