#include "ui/kit/elegant_banner.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr KitInsets padding = KitInsets::symmetric(16, 12);
constexpr qreal icon = 20;
constexpr qreal gap = 12;
constexpr qreal radius = 8;
constexpr qreal fillAlpha = 0.10;
constexpr qreal borderAlpha = 0.28;
constexpr qreal borderWidth = 0.6;
} // namespace

QString toString(ElegantBannerTone)
{
    return QStringLiteral("ElegantBannerTone.info");
}

ElegantBanner::ElegantBanner(const QString& message, ElegantBannerTone tone, QWidget* parent)
    : KitWidget(parent)
    , _message(message)
    , _tone(tone)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(message);
}

void ElegantBanner::setMessage(const QString& message)
{
    _message = message;
    updateGeometry();
    update();
}

QSize ElegantBanner::sizeHint() const
{
    const QSizeF s = KitPaint::measureText(this, KitText::body, _message, 1e6);
    return { int(std::ceil(s.width() + pxf(padding.horizontal() + icon + gap))),
        heightForWidth(int(s.width() + pxf(padding.horizontal() + icon + gap)) + 1) };
}

QSize ElegantBanner::minimumSizeHint() const
{
    return { px(padding.horizontal() + icon + gap + 40), px(padding.vertical() + icon) };
}

int ElegantBanner::heightForWidth(int width) const
{
    const qreal textWidth = width - pxf(padding.horizontal() + icon + gap);
    const qreal h = qMax(KitPaint::measureText(this, KitText::body, _message, textWidth).height(), pxf(icon));
    return int(std::ceil(h + pxf(padding.vertical())));
}

void ElegantBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = QColor::fromRgba(AppTheme::infoBlue);
    const qreal bw = pxf(borderWidth);
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(AppTheme::withAlpha(blue, borderAlpha), bw));
    p.setBrush(AppTheme::withAlpha(blue, fillAlpha));
    p.drawPath(KitPaint::roundedRect(r, pxf(radius)));
    const qreal textH = KitPaint::measureText(
        this, KitText::body, _message, width() - pxf(padding.horizontal() + icon + gap))
                            .height();
    const qreal contentH = qMax(textH, pxf(icon));
    const qreal top = pxf(padding.top);
    KitIcons::paint(p, QRectF(pxf(padding.left), top + (contentH - pxf(icon)) / 2, pxf(icon), pxf(icon)),
        KitIcon::info, blue);
    const qreal x = pxf(padding.left + icon + gap);
    KitPaint::drawText(p, this, KitText::body, _message, QPointF(x, top + (contentH - textH) / 2),
        width() - x - pxf(padding.right), AppTheme::txtSecondary(this));
}
