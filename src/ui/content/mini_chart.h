#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// The small line chart of tiles and cards: a smooth line over a faint fill
// in one colour, with nothing drawn for fewer than two values.
namespace mini_chart {

struct Range {
    double min = 0;
    double max = 0;
    friend bool operator==(const Range&, const Range&) = default;
};

// The sparkline's y range: padded by a tenth of the spread, or by the larger
// of 5 % of the value and 1 for a flat line.
Range miniChartRange(const QList<double>& values);

// A smooth line through the points that never swings past them (the
// control points are clamped to each segment's vertical span).
QPainterPath smoothPath(const QList<QPointF>& points, double smoothness);

void paintMiniChart(QPainter& painter, const QRectF& rect, const QList<double>& values, const QColor& colour);

} // namespace mini_chart
