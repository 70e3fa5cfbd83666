#include "ui/kit/circular_loader.h"

#include "ui/kit/kit_animation.h"

#include <QPainter>

#include <cmath>

CircularLoader::CircularLoader(QWidget* parent, const CircularLoaderStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _colour(QColor::fromRgba(style.colour))
    , _spin(new KitAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Loading"));
}

void CircularLoader::setColour(const QColor& colour)
{
    _colour = colour;
    update();
}

qreal CircularLoader::phase() const
{
    return _spin->value();
}

QSize CircularLoader::sizeHint() const
{
    return { px(_style.size), px(_style.size) };
}

void CircularLoader::showEvent(QShowEvent* event)
{
    _spin->startLoop(_style.periodMs);
    KitWidget::showEvent(event);
}

void CircularLoader::hideEvent(QHideEvent* event)
{
    _spin->stop();
    KitWidget::hideEvent(event);
}

void CircularLoader::paintSpinner(
    QPainter& painter, const QRectF& box, qreal t, const QColor& colour, qreal stroke)
{
    const qreal radius = qMax<qreal>(0, (box.width() - stroke) / 2);
    const QPointF c = box.center();
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = colour;
    track.setAlpha(77);
    QPen pen(track, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    pen.setColor(colour);
    painter.setPen(pen);
    // Qt angles run anticlockwise from three o'clock in 1/16 degree.
    const qreal startDeg = -90.0 + t * 360.0 * 0.8;
    painter.drawArc(circle, int(std::lround(-startDeg * 16)), int(std::lround(-108.0 * 16)));
    painter.restore();
}

void CircularLoader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal w = width();
    const QRectF box((width() - w) / 2, (height() - w) / 2, w, w);
    paintSpinner(p, box, _spin->value(), _colour, pxf(_style.stroke));
}
