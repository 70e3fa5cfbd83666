#include "ui/kit/elegant_divider.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>

#include <cmath>

ElegantDivider::ElegantDivider(qreal opacity, QWidget* parent)
    : KitWidget(parent)
    , _opacity(opacity)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElegantDivider::setOpacity(qreal opacity)
{
    _opacity = opacity;
    update();
}

void ElegantDivider::setInsets(const KitInsets& insets)
{
    _insets = insets;
    updateGeometry();
    update();
}

void ElegantDivider::setInk(const KitInk& colour)
{
    _ink = colour;
    update();
}

QColor ElegantDivider::colour() const
{
    return _ink.isNull() ? AppTheme::shade(int(std::lround(_opacity * 255))) : _ink.resolve(this);
}

QSize ElegantDivider::sizeHint() const
{
    return { px(_insets.horizontal()), qMax(1, px(1)) + px(_insets.vertical()) };
}

QSize ElegantDivider::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void ElegantDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF line(
        pxf(_insets.left), pxf(_insets.top), width() - pxf(_insets.horizontal()), qMax(1, px(1)));
    p.fillRect(line, colour());
}
