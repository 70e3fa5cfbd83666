#pragma once

#include "data/dashboard/widget_preview.h"
#include "ui/content/mini_chart.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;
class QWidget;

// The small charts of a rich tile, drawn with QPainter from their inputs.
namespace tile_charts {

// The sparkline lives in ui/content (mini_chart), shared with other pages.
using mini_chart::miniChartRange;
using mini_chart::paintMiniChart;
using Range = mini_chart::Range;

struct NormalizedSeries {
    QString label;
    QColor colour;
    QList<double> raw;
    QList<double> indexed;
};

// Each series indexed to 100 at its first positive value; a value of 0 reads
// as 100 (kept as it is: the zero points sit on the base line); a series
// with no positive value is left out.
QList<NormalizedSeries> normalizeTrend(const QList<HomeWidgetMultiSeries>& series);
QString platformLabel(const QString& label);
QColor platformColour(const QString& label);
// 1.5K, 2.0M, 999; negative values are never abbreviated.
QString formatNumber(double value);
// Every how many positions the trend chart's bottom axis is labelled.
int trendLabelStride(int labelCount);
// The x position nearest to `x` in a trend chart drawn in `rect` with
// `labelCount` positions at `zoom` (the axis 36 logical px wide), or -1 off
// the plot (more than 10 logical px beside it).
int trendIndexAt(const QRectF& rect, int labelCount, double x, double zoom = 1.0);
// The tooltip at position `x`: the x-axis label (empty out of range), then
// one line per series, its display label and its own value there (0 when it
// has none), abbreviated.
QString trendTooltip(const QList<NormalizedSeries>& series, const QStringList& xLabels, int x);

// One bar segment per non-zero stack value, top first: its share out of
// about 1000 (at least 1) and the index of the stack value it stands for.
struct BarSegment {
    int share = 0;
    int stackIndex = 0;
    friend bool operator==(const BarSegment&, const BarSegment&) = default;
};
QList<BarSegment> barSegments(const QList<double>& stack);
// The bar's height in an area of `available` pixels.
double barHeight(double fraction, double available);
QString barTooltip(const QString& category, const QString& valueText, const QList<double>& stack,
    const QStringList& seriesLabels);

// The columns of a bar breakdown: one per label, stacked by series.
struct BarColumn {
    QString label;
    QString valueText;
    QList<double> stack;
    double fraction = 0;
};
// A column's total with no decimals, halves away from zero ("NaN" for not a number).
QString barValueText(double total);
// The three hues of stacked segments and legend entries.
const QList<QRgb>& barPalette(bool dark);
QList<BarColumn> barColumns(const QStringList& labels, const QList<double>& series,
    const QList<HomeWidgetMultiSeries>& multiSeries, const std::optional<QStringList>& valueLabels);

// The trend and bar charts take their lengths and faces from the zoom at `context`.
void paintTrendChart(QPainter& painter, const QRectF& rect, const QList<HomeWidgetMultiSeries>& series,
    const QStringList& xLabels, const QWidget* context);
void paintBarBreakdown(QPainter& painter, const QRectF& rect, const QList<BarColumn>& columns,
    const QList<HomeWidgetMultiSeries>& multiSeries, const QColor& colour, int hovered,
    const QWidget* context);
// The bar column under `x` in a chart drawn in `rect`, or -1.
int barColumnAt(const QRectF& rect, int columnCount, double x);

} // namespace tile_charts
