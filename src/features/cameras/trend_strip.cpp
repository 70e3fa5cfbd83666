#include "features/cameras/trend_strip.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void paintTrendLine(QPainter& painter, const QRectF& rect, const QList<double>& values, const QColor& colour)
{
    if (values.size() < 2 || rect.width() <= 0 || rect.height() <= 0)
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double span = *high - *low > 0 ? *high - *low : 1.0;
    QPainterPath line;
    for (int i = 0; i < values.size(); ++i) {
        const QPointF point(rect.left() + rect.width() * i / (values.size() - 1),
            rect.bottom() - rect.height() * (values.at(i) - *low) / span);
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(line);
    painter.restore();
}
