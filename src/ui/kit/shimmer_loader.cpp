#include "ui/kit/shimmer_loader.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

ShimmerLoader::ShimmerLoader(qreal logicalHeight, QWidget* parent)
    : KitWidget(parent)
    , _height(logicalHeight)
    , _sweep(new KitAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShimmerLoader::setBlockWidth(std::optional<qreal> logicalWidth)
{
    _width = logicalWidth;
    setSizePolicy(_width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

void ShimmerLoader::setBorderRadius(qreal logicalRadius)
{
    _radius = logicalRadius;
    update();
}

void ShimmerLoader::setShape(Shape shape)
{
    _shape = shape;
    update();
}

void ShimmerLoader::setMargin(const KitInsets& margin)
{
    _margin = margin;
    updateGeometry();
}

void ShimmerLoader::setInks(KitInk base, KitInk highlight)
{
    _base = base;
    _highlight = highlight;
    update();
}

void ShimmerLoader::setPeriod(int periodMs)
{
    if (periodMs <= 0 || periodMs == _style.periodMs)
        return;
    _style.periodMs = periodMs;
    // A running sweep goes on at the new pace from where it stands.
    if (isVisible()) {
        _sweep->stop();
        _sweep->startLoop(_style.periodMs, QEasingCurve::InOutSine);
    }
}

QRectF ShimmerLoader::blockRect() const
{
    return QRectF(rect()).adjusted(
        pxf(_margin.left), pxf(_margin.top), -pxf(_margin.right), -pxf(_margin.bottom));
}

qreal ShimmerLoader::highlightPosition() const
{
    return _style.sweepFrom + (_style.sweepTo - _style.sweepFrom) * _sweep->value();
}

QSize ShimmerLoader::sizeHint() const
{
    return { px(_width.value_or(0) + _margin.horizontal()), px(_height + _margin.vertical()) };
}

QSize ShimmerLoader::minimumSizeHint() const
{
    return _width ? sizeHint() : QSize(0, sizeHint().height());
}

void ShimmerLoader::showEvent(QShowEvent* event)
{
    _sweep->startLoop(_style.periodMs, QEasingCurve::InOutSine);
    KitWidget::showEvent(event);
}

void ShimmerLoader::hideEvent(QHideEvent* event)
{
    _sweep->stop();
    KitWidget::hideEvent(event);
}

void ShimmerLoader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF block = blockRect();
    if (block.isEmpty())
        return;
    QPainterPath shape;
    if (_shape == Shape::circle)
        shape.addEllipse(block);
    else
        shape = KitPaint::roundedRect(block, pxf(_radius));
    p.fillPath(shape, _base.isNull() ? AppTheme::shimmerBg(this) : _base.resolve(this));

    const qreal pos = highlightPosition();
    auto xAt = [&block](qreal alignment) { return block.left() + (alignment + 1) / 2 * block.width(); };
    QLinearGradient g(QPointF(xAt(pos - 1), block.center().y()), QPointF(xAt(pos + 1), block.center().y()));
    const QColor centre = _highlight.isNull() ? AppTheme::shimmerHl(this) : _highlight.resolve(this);
    QColor edge = QColor::fromRgba(_style.edge);
    if (!_highlight.isNull()) {
        edge = centre;
        edge.setAlpha(0);
    }
    g.setColorAt(0, edge);
    g.setColorAt(0.5, centre);
    g.setColorAt(1, edge);
    p.fillPath(shape, g);
}
