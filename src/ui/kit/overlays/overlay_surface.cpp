#include "ui/kit/overlays/overlay_surface.h"

#include "ui/style/shadow_underlay.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

OverlaySurface::OverlaySurface(QWidget* parent)
    : KitWidget(parent)
    , _layout(new QVBoxLayout(this))
{
    _layout->setSpacing(0);
    _layout->setContentsMargins(0, 0, 0, 0);
    _decoration = [](const QWidget* context) { return AppTheme::cleanCardDecorationThemed(context); };
    updateMargins();
}

void OverlaySurface::setDecoration(DecorationFn decoration)
{
    _decoration = std::move(decoration);
    updateMargins();
    update();
}

BoxDecoration OverlaySurface::decoration() const
{
    return _decoration(this);
}

void OverlaySurface::setPaintsDecoration(bool paints)
{
    _paints = paints;
    update();
}

void OverlaySurface::setPadding(const QMargins& padding)
{
    _padding = padding;
    updateMargins();
}

QMargins OverlaySurface::shadowMargins() const
{
    return ShadowUnderlay::reach(decoration().shadows);
}

void OverlaySurface::updateMargins()
{
    const QMargins shadow = shadowMargins();
    _layout->setContentsMargins(shadow.left() + px(_padding.left()), shadow.top() + px(_padding.top()),
        shadow.right() + px(_padding.right()), shadow.bottom() + px(_padding.bottom()));
}

void OverlaySurface::setCardGeometry(const QRect& card)
{
    setGeometry(card.marginsAdded(shadowMargins()));
}

QRect OverlaySurface::cardGeometry() const
{
    return geometry().marginsRemoved(shadowMargins());
}

QRect OverlaySurface::cardRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

int OverlaySurface::cardHeightForWidth(int cardWidth) const
{
    const QMargins shadow = shadowMargins();
    const int outer = cardWidth + shadow.left() + shadow.right();
    const int height = _layout->hasHeightForWidth() ? _layout->totalHeightForWidth(outer)
                                                    : _layout->totalSizeHint().height();
    return height - shadow.top() - shadow.bottom();
}

void OverlaySurface::paintEvent(QPaintEvent*)
{
    if (!_paints)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDecoration(painter, QRectF(cardRect()), decoration());
}

void OverlaySurface::themeChanged()
{
    const QMargins before = shadowMargins();
    updateMargins();
    if (shadowMargins() != before) {
        // The card keeps its place; only the shadow's reach changed.
        const QRect card = geometry().marginsRemoved(before);
        setCardGeometry(card);
    }
    update();
}

void OverlaySurface::zoomChanged()
{
    updateMargins();
    KitWidget::zoomChanged();
}

OverlayTransitionEffect::OverlayTransitionEffect(QObject* parent)
    : QGraphicsEffect(parent)
{ }

void OverlayTransitionEffect::setState(qreal opacity, qreal scale, const QPointF& origin)
{
    const bool settled = opacity >= 1.0 && qFuzzyCompare(scale, 1.0);
    _opacity = opacity;
    _scale = scale;
    _origin = origin;
    setEnabled(!settled);
    update();
}

void OverlayTransitionEffect::draw(QPainter* painter)
{
    if (_opacity <= 0)
        return;
    QPoint offset;
    const QPixmap pixmap
        = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    const QRectF bounds = boundingRect();
    const QPointF fixed(
        bounds.left() + bounds.width() * _origin.x(), bounds.top() + bounds.height() * _origin.y());
    painter->save();
    painter->setOpacity(painter->opacity() * _opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(fixed);
    painter->scale(_scale, _scale);
    painter->translate(-fixed);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
