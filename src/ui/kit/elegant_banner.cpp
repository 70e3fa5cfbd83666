#include "ui/kit/elegant_banner.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr KitInsets bannerPadding = KitInsets::symmetric(16, 12);
constexpr qreal icon = 20;
constexpr qreal iconGap = 12;
constexpr qreal bannerRadius = 8;
constexpr qreal fillAlpha = 0.10;
constexpr qreal bannerBorderAlpha = 0.28;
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
    const QSizeF s = KitPaint::measureText(this, KitText::body, _message, KitPaint::unboundedWidth);
    return { int(std::ceil(s.width() + pxf(bannerPadding.horizontal() + icon + iconGap))),
        heightForWidth(int(s.width() + pxf(bannerPadding.horizontal() + icon + iconGap)) + 1) };
}

QSize ElegantBanner::minimumSizeHint() const
{
    return { px(bannerPadding.horizontal() + icon + iconGap + 40), px(bannerPadding.vertical() + icon) };
}

int ElegantBanner::heightForWidth(int width) const
{
    const qreal textWidth = width - pxf(bannerPadding.horizontal() + icon + iconGap);
    const qreal h = qMax(KitPaint::measureText(this, KitText::body, _message, textWidth).height(), pxf(icon));
    return int(std::ceil(h + pxf(bannerPadding.vertical())));
}

void ElegantBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = QColor::fromRgba(AppTheme::infoBlue);
    const qreal bw = pxf(borderWidth);
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(AppTheme::withAlpha(blue, bannerBorderAlpha), bw));
    p.setBrush(AppTheme::withAlpha(blue, fillAlpha));
    p.drawPath(KitPaint::roundedRect(r, pxf(bannerRadius)));
    const qreal textH = KitPaint::measureText(
        this, KitText::body, _message, width() - pxf(bannerPadding.horizontal() + icon + iconGap))
                            .height();
    const qreal contentH = qMax(textH, pxf(icon));
    const qreal top = pxf(bannerPadding.top);
    KitIcons::paint(p,
        QRectF(pxf(bannerPadding.left), top + (contentH - pxf(icon)) / 2, pxf(icon), pxf(icon)),
        KitIcon::info, blue);
    const qreal x = pxf(bannerPadding.left + icon + iconGap);
    KitPaint::drawText(p, this, KitText::body, _message, QPointF(x, top + (contentH - textH) / 2),
        width() - x - pxf(bannerPadding.right), AppTheme::txtSecondary(this));
}
