#include "ui/kit/kit_tap_area.h"

#include <QCoreApplication>
#include <QMouseEvent>

KitTapArea::KitTapArea(std::function<void()> onTap, QWidget* parent, KitTapRelease release)
    : QWidget(parent)
    , _onTap(std::move(onTap))
    , _release(release)
{
    if (_onTap)
        setCursor(Qt::PointingHandCursor);
}

void KitTapArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_onTap)
        return;
    if (_release == KitTapRelease::insideAtOnce) {
        if (rect().contains(event->position().toPoint()))
            _onTap();
        return;
    }
    auto tap = _onTap;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [tap] { tap(); }, Qt::QueuedConnection);
}
