#include "ui/kit/kit_swipe.h"

#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

KitSwipe::KitSwipe(QWidget* area, std::function<void(int step)> onSwipe)
    : QObject(area)
    , _area(area)
    , _onSwipe(std::move(onSwipe))
{
    qApp->installEventFilter(this);
}

KitSwipe::~KitSwipe()
{
    qApp->removeEventFilter(this);
}

int KitSwipe::stepOf(qreal dx, qreal dy, qreal threshold)
{
    if (std::abs(dx) < threshold || std::abs(dx) <= std::abs(dy))
        return 0;
    return dx < 0 ? 1 : -1;
}

bool KitSwipe::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !_area || (widget != _area && !_area->isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonPress) {
        _pressAt = static_cast<QMouseEvent*>(event)->globalPosition();
        _pressed = true;
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (!_pressed)
            return false;
        _pressed = false;
        const QPointF delta = static_cast<QMouseEvent*>(event)->globalPosition() - _pressAt;
        const int step = stepOf(delta.x(), delta.y(), ZoomScope::px(_area, minimumDrag));
        if (step == 0)
            return false;
        swipe(step);
        return true;
    }
    const QPoint angle = static_cast<QWheelEvent*>(event)->angleDelta();
    if (std::abs(angle.x()) <= std::abs(angle.y()))
        return false;
    _wheel += angle.x();
    // Two notches of a sideways scroll make one swipe.
    if (std::abs(_wheel) >= 240) {
        const int step = _wheel > 0 ? -1 : 1;
        _wheel = 0;
        swipe(step);
    }
    return true;
}

void KitSwipe::swipe(int step)
{
    const std::function<void(int)> onSwipe = _onSwipe;
    // After the event: the step may rebuild the area this filter watches.
    QTimer::singleShot(0, qApp, [onSwipe, step] { onSwipe(step); });
}
