#include "ui/kit/kit_line_chart.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr TextSpec axisSpec { 9, 400, 0.2, 1.3 };
constexpr TextSpec tipSpec { 11, 600, 0.2, 1.3 };

} // namespace

KitLineChart::KitLineChart(QWidget* parent)
    : KitWidget(parent)
{
    setMouseTracking(true);
}

void KitLineChart::setSeries(const QList<double>& values, Settings settings)
{
    setLines({ Line { values, QColor() } }, int(values.size()), std::move(settings));
}

void KitLineChart::setLines(const QList<Line>& lines, int positions, Settings settings)
{
    // A change moves from where the lines stand now, also mid-change: read
    // while the running change still holds its start.
    QList<QList<double>> from;
    double fromMaxY = _fromMaxY;
    if (settings.changeMs > 0 && !_lines.isEmpty()) {
        for (int i = 0; i < _lines.size(); ++i) {
            QList<double> standing;
            for (int k = 0; k < _lines.at(i).values.size(); ++k)
                standing << shownValue(i, k);
            from << standing;
        }
        fromMaxY = shownMaxY();
    }
    _from = std::move(from);
    _fromMaxY = fromMaxY;
    if (!_change)
        _change = new KitAnimation(this, 1.0);
    _change->jumpTo(_from.isEmpty() ? 1.0 : 0.0);
    _lines = lines;
    _values = lines.isEmpty() ? QList<double>() : lines.first().values;
    _positions = positions;
    for (const Line& line : lines)
        _positions = std::max(_positions, int(line.values.size()));
    _settings = std::move(settings);
    _hovered = -1;
    if (!_from.isEmpty())
        _change->animateTo(1.0, _settings.changeMs, QEasingCurve::Linear);
    update();
}

qreal KitLineChart::changeProgress() const
{
    return _change ? _change->value() : 1.0;
}

double KitLineChart::shownValue(int line, int index) const
{
    const double target = _lines.value(line).values.value(index);
    const qreal t = changeProgress();
    if (t >= 1.0 || line >= _from.size() || index >= _from.at(line).size())
        return target;
    const double start = _from.at(line).at(index);
    return start + (target - start) * t;
}

double KitLineChart::shownMaxY() const
{
    const double target = _settings.maxY > 0 ? _settings.maxY : 1;
    const qreal t = changeProgress();
    if (t >= 1.0 || _from.isEmpty())
        return target;
    return _fromMaxY + (target - _fromMaxY) * t;
}

QSize KitLineChart::sizeHint() const
{
    return QSize(ZoomScope::px(this, 320), ZoomScope::px(this, 180));
}

QRectF KitLineChart::plotRect() const
{
    const qreal left = ZoomScope::px(this, _settings.leftStrip);
    const qreal bottom = ZoomScope::px(this, _settings.bottomStrip);
    const qreal top = ZoomScope::px(this, 6);
    return QRectF(left, top, std::max<qreal>(1, width() - left - ZoomScope::px(this, 8)),
        std::max<qreal>(1, height() - top - bottom));
}

QPointF KitLineChart::pointAt(int index) const
{
    return pointAt(0, index);
}

QPointF KitLineChart::pointAt(int line, int index) const
{
    const QRectF plot = plotRect();
    const int n = _positions;
    const qreal x = n <= 1 ? plot.center().x() : plot.left() + plot.width() * index / (n - 1);
    const double maxY = shownMaxY();
    const double value = shownValue(line, index);
    const qreal y = plot.bottom() - plot.height() * std::clamp(value / maxY, 0.0, 1.0);
    return QPointF(x, y);
}

int KitLineChart::pointNear(const QPointF& pos) const
{
    int best = -1;
    qreal bestDistance = ZoomScope::px(this, 10);
    for (int i = 0; i < _positions; ++i) {
        const qreal d = std::abs(pointAt(i).x() - pos.x());
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void KitLineChart::setHoveredPoint(int index)
{
    if (index == _hovered)
        return;
    _hovered = index;
    update();
}

void KitLineChart::mouseMoveEvent(QMouseEvent* event)
{
    setHoveredPoint(pointNear(event->position()));
    KitWidget::mouseMoveEvent(event);
}

void KitLineChart::leaveEvent(QEvent* event)
{
    setHoveredPoint(-1);
    KitWidget::leaveEvent(event);
}

void KitLineChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const QColor muted = AppTheme::txtTertiary(this);
    const QColor defaultColour
        = _settings.colour.isValid() ? _settings.colour : QColor::fromRgba(AppTheme::accent);
    const double interval = _settings.interval > 0 ? _settings.interval : 1;
    const double maxY = shownMaxY();
    const QColor gridColour
        = _settings.gridInk.isNull() ? AppTheme::shadeF(0.05) : _settings.gridInk.resolve(this);

    // Grid and left labels.
    p.setFont(KitPaint::font(this, axisSpec));
    for (int step = 0; step * interval <= maxY + 1e-9 && step < 1000; ++step) {
        const double value = step * interval;
        const qreal y = plot.bottom() - plot.height() * value / maxY;
        p.setPen(QPen(gridColour, 0.5));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (_settings.leftLabel) {
            p.setPen(muted);
            p.drawText(QRectF(0, y - 8, plot.left() - ZoomScope::px(this, 4), 16),
                Qt::AlignRight | Qt::AlignVCenter, _settings.leftLabel(value));
        }
    }
    const int n = _positions;
    if (_settings.bottomLabel) {
        p.setPen(muted);
        const int stepEvery = std::max(1, _settings.bottomStep);
        for (int i = 0; i < n; i += stepEvery) {
            const QPointF at = pointAt(i);
            p.drawText(
                QRectF(at.x() - 40, plot.bottom() + ZoomScope::px(this, 4), 80, ZoomScope::px(this, 14)),
                Qt::AlignHCenter | Qt::AlignTop, _settings.bottomLabel(i));
        }
    }
    if (n == 0)
        return;
    for (int i = 0; i < _lines.size(); ++i)
        paintLine(p, _lines[i], i, plot);

    if (_hovered >= 0 && _hovered < n && _settings.tooltip) {
        QPointF at = pointAt(_hovered);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < _lines.size(); ++i) {
            if (_hovered >= _lines[i].values.size())
                continue;
            const QPointF dot = pointAt(i, _hovered);
            at = i == 0 ? dot : QPointF(dot.x(), std::min(at.y(), dot.y()));
            p.setBrush(_lines[i].colour.isValid() ? _lines[i].colour : defaultColour);
            p.drawEllipse(dot, ZoomScope::px(this, 3), ZoomScope::px(this, 3));
        }
        const QString text = _settings.tooltip(_hovered);
        const qreal maxWidth = ZoomScope::px(this, 120);
        const QSizeF size = KitPaint::measureText(this, tipSpec, text, maxWidth);
        const qreal pad = ZoomScope::px(this, 8);
        QRectF box(at.x() - size.width() / 2 - pad, at.y() - size.height() - 2 * pad - ZoomScope::px(this, 6),
            size.width() + 2 * pad, size.height() + 2 * pad);
        box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
        box.moveTop(std::max(0.0, box.top()));
        QColor fill = AppTheme::txtPrimary(this);
        fill.setAlphaF(0.92f);
        p.setBrush(fill);
        p.drawRoundedRect(box, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
        KitPaint::drawText(p, this, tipSpec, text, box.topLeft() + QPointF(pad, pad), size.width(),
            AppTheme::bgCard(this), 0, Qt::AlignHCenter);
    }
}

void KitLineChart::paintLine(QPainter& p, const Line& series, int lineIndex, const QRectF& plot)
{
    const int n = int(series.values.size());
    if (n == 0)
        return;
    const QColor colour = series.colour.isValid() ? series.colour
        : _settings.colour.isValid()              ? _settings.colour
                                                  : QColor::fromRgba(AppTheme::accent);
    QPainterPath line;
    line.moveTo(pointAt(lineIndex, 0));
    for (int i = 1; i < n; ++i) {
        const QPointF a = pointAt(lineIndex, i - 1);
        const QPointF b = pointAt(lineIndex, i);
        if (!_settings.curved) {
            line.lineTo(b);
            continue;
        }
        const QPointF before = pointAt(lineIndex, std::max(0, i - 2));
        const QPointF after = pointAt(lineIndex, std::min(n - 1, i + 1));
        const qreal k = _settings.smoothness;
        QPointF c1 = a + (b - before) * k;
        QPointF c2 = b - (after - a) * k;
        // Keep the curve inside the plot (no dips below zero).
        c1.setY(std::min(c1.y(), plot.bottom()));
        c2.setY(std::min(c2.y(), plot.bottom()));
        line.cubicTo(c1, c2, b);
    }
    QPainterPath area = line;
    area.lineTo(QPointF(pointAt(lineIndex, n - 1).x(), plot.bottom()));
    area.lineTo(QPointF(pointAt(lineIndex, 0).x(), plot.bottom()));
    area.closeSubpath();
    QColor top = colour;
    top.setAlphaF(float(_settings.fillAlpha));
    if (_settings.gradientFill) {
        QLinearGradient gradient(plot.topLeft(), plot.bottomLeft());
        gradient.setColorAt(0, top);
        QColor bottom = colour;
        bottom.setAlphaF(0);
        gradient.setColorAt(1, bottom);
        p.fillPath(area, gradient);
    } else {
        p.fillPath(area, top);
    }
    p.setPen(QPen(colour, ZoomScope::px(this, 2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
}
