#include "features/dashboard/tile_charts.h"

#include "ui/content/mini_chart.h"
#include "ui/kit/elided_line.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tile_charts {

QString platformLabel(const QString& label)
{
    const QString key = label.toLower();
    if (key == u"twitter")
        return QStringLiteral("X");
    if (key == u"facebook")
        return QStringLiteral("Facebook");
    if (key == u"instagram")
        return QStringLiteral("Instagram");
    if (key == u"linkedin")
        return QStringLiteral("LinkedIn");
    if (key == u"youtube")
        return QStringLiteral("YouTube");
    return label;
}

QColor platformColour(const QString& label)
{
    const QString key = label.toLower();
    if (key == u"twitter")
        return QColor::fromRgba(BrandColours::twitterChart);
    if (key == u"facebook")
        return QColor::fromRgba(BrandColours::facebookChart);
    if (key == u"instagram")
        return QColor::fromRgba(BrandColours::instagramChart);
    if (key == u"linkedin")
        return QColor::fromRgba(BrandColours::linkedInChart);
    if (key == u"youtube")
        return QColor::fromRgba(BrandColours::youTubeChart);
    return QColor::fromRgba(AppTheme::infoBlue);
}

QList<NormalizedSeries> normalizeTrend(const QList<HomeWidgetMultiSeries>& series)
{
    QList<NormalizedSeries> out;
    for (const HomeWidgetMultiSeries& one : series) {
        const auto base = std::find_if(one.points.begin(), one.points.end(), [](double v) { return v > 0; });
        if (base == one.points.end())
            continue;
        NormalizedSeries normalized { platformLabel(one.label), platformColour(one.label), one.points, {} };
        for (double v : one.points)
            normalized.indexed << (v == 0 ? 100.0 : v / *base * 100.0);
        out << normalized;
    }
    return out;
}

QString formatNumber(double value)
{
    if (value >= 1000000)
        return QString::number(value / 1000000, 'f', 1) + u'M';
    if (value >= 1000)
        return QString::number(value / 1000, 'f', 1) + u'K';
    return QString::number(value, 'f', 0);
}

int trendLabelStride(int labelCount)
{
    return std::max(labelCount / 5, 1);
}

QList<BarSegment> barSegments(const QList<double>& stack)
{
    double total = 0;
    for (double v : stack)
        total += std::abs(v);
    QList<BarSegment> out;
    for (int i = 0; i < stack.size(); ++i) {
        const double v = std::abs(stack.at(i));
        if (v <= 0)
            continue;
        const int share
            = total > 0 ? int(std::lround(v / total * 1000)) : int(std::lround(1000.0 / stack.size()));
        out << BarSegment { std::max(share, 1), i };
    }
    return out;
}

double barHeight(double fraction, double available)
{
    if (fraction <= 0 || available <= 0)
        return 0;
    return std::clamp(available * fraction, std::min(2.0, available), available);
}

QString barTooltip(const QString& category, const QString& valueText, const QList<double>& stack,
    const QStringList& seriesLabels)
{
    QStringList lines { category + QStringLiteral(" — ") + valueText };
    if (seriesLabels.size() >= 2) {
        for (int i = 0; i < std::min(stack.size(), seriesLabels.size()); ++i) {
            if (stack.at(i) != 0)
                lines << seriesLabels.at(i) + QStringLiteral(": ") + QString::number(stack.at(i), 'f', 2);
        }
    }
    return lines.join(u'\n');
}

QString barValueText(double total)
{
    if (std::isnan(total))
        return QStringLiteral("NaN");
    if (std::abs(total) >= 1e21)
        return QString::number(total, 'f', 0);
    // Halves away from zero (printf would round 12.5 to 12); no "-0".
    const double rounded = std::round(total);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

const QList<QRgb>& barPalette(bool dark)
{
    static const QList<QRgb> darkHues(
        std::begin(CategoryPalettes::barsDark), std::end(CategoryPalettes::barsDark));
    static const QList<QRgb> lightHues(
        std::begin(CategoryPalettes::barsLight), std::end(CategoryPalettes::barsLight));
    return dark ? darkHues : lightHues;
}

QList<BarColumn> barColumns(const QStringList& labels, const QList<double>& series,
    const QList<HomeWidgetMultiSeries>& multiSeries, const std::optional<QStringList>& valueLabels)
{
    QList<BarColumn> columns;
    double largest = 0;
    for (int i = 0; i < labels.size(); ++i) {
        BarColumn column;
        column.label = labels.at(i);
        if (!multiSeries.isEmpty()) {
            for (const HomeWidgetMultiSeries& one : multiSeries)
                column.stack << (i < one.points.size() ? one.points.at(i) : 0.0);
        } else {
            column.stack << (i < series.size() ? series.at(i) : 0.0);
        }
        // The column's total keeps its sign; its height is its size.
        double total = 0;
        for (double v : column.stack)
            total += v;
        column.fraction = std::abs(total);
        largest = std::max(largest, std::abs(total));
        column.valueText = valueLabels && i < valueLabels->size() ? valueLabels->at(i) : barValueText(total);
        columns << column;
    }
    for (BarColumn& column : columns)
        column.fraction = largest > 0 ? column.fraction / largest : 0;
    return columns;
}

int trendIndexAt(const QRectF& rect, int labelCount, double x, double zoom)
{
    // The plot starts after the 36 logical px of the left axis.
    const double axis = 36 * zoom;
    const double slack = 10 * zoom;
    const double left = rect.left() + axis;
    const double width = rect.width() - axis;
    if (labelCount < 2 || width <= 0 || x < left - slack || x > rect.right() + slack)
        return -1;
    const double share = std::clamp((x - left) / width, 0.0, 1.0);
    return int(std::lround(share * (labelCount - 1)));
}

QString trendTooltip(const QList<NormalizedSeries>& series, const QStringList& xLabels, int x)
{
    if (series.isEmpty())
        return {};
    QStringList lines;
    for (int i = 0; i < series.size(); ++i) {
        const NormalizedSeries& one = series.at(i);
        const double raw = x >= 0 && x < one.raw.size() ? one.raw.at(x) : 0;
        const QString line = one.label + QStringLiteral(": ") + formatNumber(raw);
        if (i == 0)
            lines << (x >= 0 && x < xLabels.size() ? xLabels.at(x) : QString()) + u'\n' + line;
        else
            lines << line;
    }
    return lines.join(u'\n');
}

void paintTrendChart(QPainter& painter, const QRectF& rect, const QList<HomeWidgetMultiSeries>& series,
    const QStringList& xLabels, const QWidget* context)
{
    const QList<NormalizedSeries> normalized = normalizeTrend(series);
    if (normalized.isEmpty() || xLabels.size() < 2)
        return;
    // Lengths and faces follow the zoom in force at `context`.
    const double zoom = ZoomScope::factorAt(context);
    const auto px = [zoom](double logical) { return logical * zoom; };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = painter.font();
    small.setPixelSize(ZoomScope::px(context, 11));
    QFont legendFont = painter.font();
    legendFont.setPixelSize(ZoomScope::px(context, 12));
    // Legend above the plot.
    painter.setFont(legendFont);
    const QFontMetricsF legendMetrics(legendFont);
    double x = rect.left();
    double y = rect.top();
    for (const NormalizedSeries& one : normalized) {
        const double width = px(12) + legendMetrics.horizontalAdvance(one.label);
        if (x + width > rect.right() && x > rect.left()) {
            x = rect.left();
            y += legendMetrics.height() + px(4);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(one.colour);
        painter.drawEllipse(QRectF(x, y + legendMetrics.height() / 2 - px(4), px(8), px(8)));
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(QPointF(x + px(12), y + legendMetrics.ascent()), one.label);
        x += width + px(12);
    }
    const QRectF plot(rect.left() + px(36), y + legendMetrics.height() + px(8), rect.width() - px(36),
        rect.bottom() - (y + legendMetrics.height() + px(8)) - px(24));
    if (plot.height() <= 0 || plot.width() <= 0) {
        painter.restore();
        return;
    }
    double lo = normalized.first().indexed.first();
    double hi = lo;
    for (const NormalizedSeries& one : normalized) {
        for (double v : one.indexed) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const double pad = std::max(0.25 * (hi - lo), 0.5);
    const double yMin = lo - pad;
    const double yMax = hi + pad;
    const double step = std::max((hi - lo) / 3, 1.0);
    const auto toY = [&](double v) { return plot.bottom() - plot.height() * (v - yMin) / (yMax - yMin); };
    const auto toX = [&](double i) { return plot.left() + plot.width() * i / (xLabels.size() - 1); };
    painter.setFont(small);
    for (double v = std::ceil(yMin / step) * step; v <= yMax; v += step) {
        painter.setPen(QPen(AppTheme::subtleOverlay(context, 0.06), 1));
        painter.drawLine(QPointF(plot.left(), toY(v)), QPointF(plot.right(), toY(v)));
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(QRectF(rect.left(), toY(v) - px(8), px(32), px(16)),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    }
    const int stride = trendLabelStride(int(xLabels.size()));
    for (int i = 0; i < xLabels.size(); i += stride) {
        painter.drawText(QRectF(toX(i) - px(30), plot.bottom() + px(6), px(60), px(16)),
            Qt::AlignHCenter | Qt::AlignTop, xLabels.at(i));
    }
    for (const NormalizedSeries& one : normalized) {
        QList<QPointF> points;
        for (int j = 0; j < one.indexed.size() && j < xLabels.size(); ++j)
            points << QPointF(toX(j), toY(one.indexed.at(j)));
        QPen pen(one.colour, px(3));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mini_chart::smoothPath(points, 0.25));
    }
    painter.restore();
}

int barColumnAt(const QRectF& rect, int columnCount, double x)
{
    if (columnCount <= 0 || x < rect.left() || x >= rect.right())
        return -1;
    return std::clamp(int((x - rect.left()) / (rect.width() / columnCount)), 0, columnCount - 1);
}

void paintBarBreakdown(QPainter& painter, const QRectF& rect, const QList<BarColumn>& columns,
    const QList<HomeWidgetMultiSeries>& multiSeries, const QColor& colour, int hovered,
    const QWidget* context)
{
    if (columns.isEmpty())
        return;
    // Lengths and faces follow the zoom in force at `context`.
    const double zoom = ZoomScope::factorAt(context);
    const auto px = [zoom](double logical) { return logical * zoom; };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    double top = rect.top();
    const QList<QRgb>& hues = barPalette(AppTheme::isDark(context));
    if (multiSeries.size() >= 2) {
        font.setPixelSize(ZoomScope::px(context, 12));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        double x = rect.left();
        for (int i = 0; i < multiSeries.size(); ++i) {
            const double width = px(15) + metrics.horizontalAdvance(multiSeries.at(i).label);
            if (x + width > rect.right() && x > rect.left()) {
                x = rect.left();
                top += metrics.height() + px(6);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(hues.at(i % hues.size())));
            painter.drawRoundedRect(
                QRectF(x, top + metrics.height() / 2 - px(4.5), px(9), px(9)), px(2), px(2));
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(QPointF(x + px(15), top + metrics.ascent()), multiSeries.at(i).label);
            x += width + px(16);
        }
        top += metrics.height() + px(8);
    }
    font.setPixelSize(ZoomScope::px(context, 11));
    const QFontMetricsF metrics(font);
    const double columnWidth = rect.width() / columns.size();
    const double barArea = rect.bottom() - top - 2 * metrics.height() - px(10);
    for (int c = 0; c < columns.size(); ++c) {
        const BarColumn& column = columns.at(c);
        const QRectF cell(
            rect.left() + c * columnWidth + px(2), top, columnWidth - px(4), rect.bottom() - top);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(AppTheme::txtPrimary(context));
        KitPaint::drawElidedLine(painter, font,
            QRectF(cell.left(), cell.top(), cell.width(), metrics.height()), Qt::AlignCenter,
            column.valueText);
        const double height = barHeight(column.fraction, barArea);
        const double barWidth = std::min(px(34), cell.width());
        const double barBottom = cell.top() + metrics.height() + px(4) + barArea;
        const QList<BarSegment> segments = barSegments(column.stack);
        int totalShare = 0;
        for (const BarSegment& s : segments)
            totalShare += s.share;
        const double gaps = px(2) * std::max<qsizetype>(segments.size() - 1, 0);
        double y = barBottom - height;
        for (const BarSegment& segment : segments) {
            const double h = std::max(0.0, (height - gaps) * segment.share / std::max(totalShare, 1));
            const QRectF bar(cell.center().x() - barWidth / 2, y, barWidth, h);
            const QColor fill = column.stack.size() == 1
                ? colour
                : QColor::fromRgba(hues.at(segment.stackIndex % hues.size()));
            painter.setPen(Qt::NoPen);
            painter.setBrush(c == hovered ? fill.lighter(112) : fill);
            if (segment.stackIndex == 0 && h > px(4)) {
                QPainterPath path;
                path.addRoundedRect(bar, px(4), px(4));
                path.addRect(bar.adjusted(0, px(4), 0, 0));
                painter.drawPath(path.simplified());
            } else {
                painter.drawRect(bar);
            }
            y += h + px(2);
        }
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(c == hovered ? AppTheme::txtPrimary(context) : AppTheme::txtTertiary(context));
        KitPaint::drawElidedLine(painter, font,
            QRectF(cell.left(), barBottom + px(6), cell.width(), metrics.height()), Qt::AlignCenter,
            column.label);
    }
    painter.restore();
}

} // namespace tile_charts
