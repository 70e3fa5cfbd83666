#include "ui/kit/kit_tap_area.h"

#include "ui/kit/keyboard_pressable.h"

#include <QCoreApplication>
#include <QMouseEvent>

KitTapArea::KitTapArea(std::function<void()> onTap, QWidget* parent, KitTapRelease release)
    : QWidget(parent)
    , _onTap(std::move(onTap))
    , _release(release)
{
    if (!_onTap)
        return;
    setCursor(Qt::PointingHandCursor);
    // What a click runs, the keyboard runs too.
    KitFocus::makePressable(this, _onTap);
}

void KitTapArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_onTap)
        return;
    if (_release == KitTapRelease::insideAtOnce && !rect().contains(event->position().toPoint()))
        return;
    tap();
}

void KitTapArea::tap()
{
    if (!_onTap)
        return;
    // The action may delete or rebuild this area: run a copy.
    const auto tap = _onTap;
    if (_release == KitTapRelease::insideAtOnce) {
        tap();
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [tap] { tap(); }, Qt::QueuedConnection);
}
