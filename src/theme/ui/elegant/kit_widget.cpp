#include "theme/ui/elegant/kit_widget.h"

#include "theme/app_theme.h"
#include "theme/zoom_scope.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

KitWidget::KitWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { themeChanged(); });
}

qreal KitWidget::zoom() const
{
    return ZoomScope::factorAt(this);
}
int KitWidget::px(qreal logical) const
{
    return ZoomScope::px(this, logical);
}
qreal KitWidget::pxf(qreal logical) const
{
    return logical * zoom();
}

void KitWidget::themeChanged()
{
    update();
}

void KitWidget::zoomChanged()
{
    updateGeometry();
    update();
}

void KitWidget::setClickable(bool clickable)
{
    _clickable = clickable;
    if (clickable && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::StrongFocus);
    updateCursor();
}

void KitWidget::setDisabledCursor(Qt::CursorShape shape)
{
    _disabledCursor = shape;
    updateCursor();
}

void KitWidget::updateCursor()
{
    if (!_clickable)
        unsetCursor();
    else
        setCursor(isEnabled() ? Qt::PointingHandCursor : _disabledCursor);
}

bool KitWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        if (!_hovered) {
            _hovered = true;
            interactionChanged();
            Q_EMIT hoverChanged(true);
        }
        break;
    case QEvent::HoverLeave:
        if (_hovered || _pressed) {
            _hovered = false;
            _pressed = false;
            interactionChanged();
            Q_EMIT hoverChanged(false);
        }
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            _pressed = false;
        if (_clickable)
            updateCursor();
        interactionChanged();
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        // Moved under another zoom scope since sizes were last taken.
        if (!qFuzzyCompare(zoom(), _knownZoom)) {
            _knownZoom = zoom();
            zoomChanged();
        }
        break;
    default:
        if (event->type() == ZoomScope::changeEventType()) {
            _knownZoom = zoom();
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
        _keyboardFocus = false;
        interactionChanged();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (_clickable && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        interactionChanged();
        if (rect().contains(event->position().toPoint()) && isEnabled())
            clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KitWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (_clickable && isEnabled() && !event->isAutoRepeat()
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KitWidget::focusInEvent(QFocusEvent* event)
{
    _keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void KitWidget::focusOutEvent(QFocusEvent* event)
{
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
