#include "ui/kit/elegant_bullet_row.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal dot = 5;
constexpr qreal dotTop = 7;
constexpr qreal dotGap = 8;
} // namespace

ElegantBulletRow::ElegantBulletRow(const QString& text, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal ElegantBulletRow::textLeft() const
{
    return pxf(dot + dotGap);
}

QSize ElegantBulletRow::sizeHint() const
{
    const QSizeF s = KitPaint::measureText(this, spec, _text, KitPaint::unboundedWidth);
    return { int(std::ceil(s.width() + textLeft())), int(std::ceil(s.height())) };
}

QSize ElegantBulletRow::minimumSizeHint() const
{
    return { px(60), int(KitPaint::lineHeight(this, spec)) };
}

int ElegantBulletRow::heightForWidth(int width) const
{
    return int(std::ceil(
        qMax(KitPaint::measureText(this, spec, _text, width - textLeft()).height(), pxf(dotTop + dot))));
}

void ElegantBulletRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = AppTheme::txtPrimary(this);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(0, pxf(dotTop), pxf(dot), pxf(dot)));
    KitPaint::drawText(p, this, spec, _text, QPointF(textLeft(), 0), width() - textLeft(), ink);
}
