#include "ui/content/mini_chart.h"

#include "ui/style/app_theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace mini_chart {

// A smooth line through the points that never swings past them (the
// control points are clamped to each segment's vertical span).
QPainterPath smoothPath(const QList<QPointF>& points, double smoothness)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i) {
        const QPointF p0 = points.at(std::max(0, i - 2));
        const QPointF p1 = points.at(i - 1);
        const QPointF p2 = points.at(i);
        const QPointF p3 = points.at(std::min(int(points.size()) - 1, i + 1));
        QPointF c1 = p1 + (p2 - p0) * smoothness;
        QPointF c2 = p2 - (p3 - p1) * smoothness;
        const double lo = std::min(p1.y(), p2.y());
        const double hi = std::max(p1.y(), p2.y());
        c1.setY(std::clamp(c1.y(), lo, hi));
        c2.setY(std::clamp(c2.y(), lo, hi));
        path.cubicTo(c1, c2, p2);
    }
    return path;
}

Range miniChartRange(const QList<double>& values)
{
    if (values.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double spread = *hi - *lo;
    const double pad = spread > 0 ? spread * 0.1 : std::max(*hi * 0.05, 1.0);
    return { *lo - pad, *hi + pad };
}

void paintMiniChart(QPainter& painter, const QRectF& rect, const QList<double>& values, const QColor& colour)
{
    if (values.size() < 2 || rect.width() <= 0 || rect.height() <= 0)
        return;
    const Range range = miniChartRange(values);
    const double span = range.max - range.min;
    QList<QPointF> points;
    for (int i = 0; i < values.size(); ++i) {
        const double x = rect.left() + rect.width() * i / (values.size() - 1);
        const double y = rect.bottom() - rect.height() * (values.at(i) - range.min) / span;
        points << QPointF(x, y);
    }
    const QPainterPath line = smoothPath(points, 0.3);
    QPainterPath area = line;
    area.lineTo(rect.bottomRight());
    area.lineTo(rect.bottomLeft());
    area.closeSubpath();
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, AppTheme::withAlpha(colour, 0.18));
    fill.setColorAt(1, AppTheme::withAlpha(colour, 0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, fill);
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(line);
    painter.restore();
}

} // namespace mini_chart
