#include "ui/kit/elegant_progress_ring.h"

#include "ui/kit/kit_paint.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

ElegantProgressRing::ElegantProgressRing(QWidget* parent, const ProgressRingStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _tooltipTimer(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _tooltipTimer->setSingleShot(true);
    _tooltipTimer->setInterval(_style.tooltipDelayMs);
    connect(_tooltipTimer, &QTimer::timeout, this, [this] {
        if (isHovered() && !effectiveTooltip().isEmpty())
            QToolTip::showText(QCursor::pos(), effectiveTooltip(), this);
    });
}

double ElegantProgressRing::safeFraction(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

void ElegantProgressRing::setValue(double value)
{
    const double f = safeFraction(value);
    if (f != _fraction) {
        _fraction = f;
        update();
    }
}

void ElegantProgressRing::setLabel(const QString& label)
{
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ElegantProgressRing::setRingColour(const QColor& colour)
{
    _colour = colour;
    update();
}

void ElegantProgressRing::setRingTooltip(const QString& tooltip)
{
    _tooltip = tooltip;
}

QString ElegantProgressRing::effectiveTooltip() const
{
    return _tooltip.trimmed().isEmpty() ? QString() : _tooltip;
}

QSize ElegantProgressRing::sizeHint() const
{
    const qreal ring = pxf(_style.ring);
    qreal w = ring;
    if (!_label.isEmpty())
        w += pxf(_style.gap) + KitPaint::textWidth(this, _style.label, _label);
    return { int(std::ceil(w)), int(std::ceil(qMax(ring, KitPaint::lineHeight(this, _style.label)))) };
}

bool ElegantProgressRing::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        _tooltipTimer->start();
        break;
    case QEvent::HoverLeave:
        _tooltipTimer->stop();
        QToolTip::hideText();
        break;
    case QEvent::ToolTip:
        return true; // shown by our own timer
    default:
        break;
    }
    return KitWidget::event(event);
}

void ElegantProgressRing::paintRing(QPainter& painter, const QRectF& box, double fraction,
    const QColor& progress, const QColor& track, qreal stroke)
{
    const double f = safeFraction(fraction);
    const qreal s = qMin(box.width(), box.height());
    const qreal r = qMax<qreal>(0, (s - stroke) / 2);
    const QPointF c = box.center();
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(circle);
    if (f > 0) {
        painter.setPen(QPen(progress, stroke, Qt::SolidLine, Qt::RoundCap));
        if (f >= 1.0)
            painter.drawEllipse(circle);
        else
            painter.drawArc(circle, 90 * 16, -int(std::lround(f * 360 * 16)));
    }
    painter.restore();
}

void ElegantProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal ring = pxf(_style.ring);
    const QRectF box(0, (height() - ring) / 2, ring, ring);
    paintRing(p, box, _fraction, _colour, AppTheme::withAlpha(AppTheme::txtTertiary(this), _style.trackAlpha),
        pxf(_style.stroke));
    if (!_label.isEmpty()) {
        const qreal lh = KitPaint::lineHeight(this, _style.label);
        const qreal x = ring + pxf(_style.gap);
        KitPaint::drawText(p, this, _style.label, _label, QPointF(x, (height() - lh) / 2), width() - x,
            _style.labelInk.resolve(this), 1);
    }
}
