#include "ui/onboarding/plan_tap_line.h"

#include <QCoreApplication>
#include <QPointer>

PlanTapLine::PlanTapLine(std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
{
    setOnTap(std::move(onTap));
}

void PlanTapLine::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    setClickable(static_cast<bool>(_onTap));
}

void PlanTapLine::clicked()
{
    QPointer<PlanTapLine> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (self && self->_onTap)
                self->_onTap();
        },
        Qt::QueuedConnection);
}
