#include "theme/ui/elegant/kit_widget.h"

#include "theme/app_theme.h"
#include "theme/zoom_scope.h"

#include <QMouseEvent>

KitWidget::KitWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { themeChanged(); });
}

qreal KitWidget::zoom() const { return ZoomScope::factorAt(this); }
int KitWidget::px(qreal logical) const { return ZoomScope::px(this, logical); }
qreal KitWidget::pxf(qreal logical) const { return logical * zoom(); }

void KitWidget::themeChanged() { update(); }

void KitWidget::zoomChanged()
{
    updateGeometry();
    update();
}

void KitWidget::setClickable(bool clickable)
{
    _clickable = clickable;
    setCursor(clickable && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool KitWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        if (!_hovered) {
            _hovered = true;
            update();
            Q_EMIT hoverChanged(true);
        }
        break;
    case QEvent::HoverLeave:
        if (_hovered || _pressed) {
            _hovered = false;
            _pressed = false;
            update();
            Q_EMIT hoverChanged(false);
        }
        break;
    case QEvent::EnabledChange:
        if (_clickable)
            setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
        break;
    default:
        if (event->type() == ZoomScope::changeEventType()) {
            zoomChanged();
            return true;
        }
        break;
    }
    return QWidget::event(event);
}

void KitWidget::mousePressEvent(QMouseEvent* event)
{
    if (_clickable && event->button() == Qt::LeftButton && isEnabled()) {
        _pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (_clickable && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        update();
        if (rect().contains(event->position().toPoint()))
            clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
