#include "features/dashboard/layout_tile_view.h"

#include "ui/style/zoom_scope.h"

#include <QMouseEvent>
#include <QPainter>

LayoutTileView::LayoutTileView(WidgetTileInputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A footer that leads somewhere shows the hand even on a tile that is
    // not tappable itself.
    setMouseTracking(true);
}

void LayoutTileView::mouseMoveEvent(QMouseEvent* event)
{
    const bool footer = layoutAt(width()).hitTest(event->position()).kind == WidgetTileHit::Kind::footer;
    setCursor(_tappable || footer ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void LayoutTileView::setInputs(WidgetTileInputs inputs)
{
    _inputs = std::move(inputs);
    _layoutWidth = -1;
    updateGeometry();
    update();
}

void LayoutTileView::setTappable(bool tappable)
{
    _tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

const WidgetTileLayout& LayoutTileView::layoutAt(int width) const
{
    width = std::max(width, 120);
    if (width != _layoutWidth) {
        _layout = WidgetTileLayout(_inputs, width, this);
        _layoutWidth = width;
    }
    return _layout;
}

int LayoutTileView::heightForWidth(int width) const
{
    return layoutAt(width).height();
}

QSize LayoutTileView::sizeHint() const
{
    const int w = width() > 0 ? width() : 360;
    return { w, layoutAt(w).height() };
}

QSize LayoutTileView::minimumSizeHint() const
{
    return { 0, layoutAt(width() > 0 ? width() : 360).height() };
}

void LayoutTileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    layoutAt(width()).paint(painter, this, {});
}

void LayoutTileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (layoutAt(width()).height() != height())
        updateGeometry();
}

void LayoutTileView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(at)) {
        if (layoutAt(width()).hitTest(QPointF(at)).kind == WidgetTileHit::Kind::footer)
            Q_EMIT footerActivated();
        else if (_tappable)
            Q_EMIT activated();
    }
    QWidget::mouseReleaseEvent(event);
}

void LayoutTileView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        _layoutWidth = -1;
        update();
    }
    QWidget::changeEvent(event);
}

bool LayoutTileView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType()) {
        // Laid out again at the new zoom.
        _layoutWidth = -1;
        updateGeometry();
        update();
    }
    return handled;
}
