#include "ui/onboarding/plan_tap_line.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

PlanTapLine::PlanTapLine(std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
{
    setOnTap(std::move(onTap));
}

void PlanTapLine::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    const bool tappable = static_cast<bool>(_onTap);
    setClickable(tappable);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
}

void PlanTapLine::clicked()
{
    if (_onTap)
        _onTap();
}

void PlanTapLine::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (_onTap && !event->isAutoRepeat()
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The tap may rebuild the page around the line: it runs after the
        // key's event has finished.
        event->accept();
        QPointer<PlanTapLine> self(this);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self && self->_onTap)
                    self->_onTap();
            },
            Qt::QueuedConnection);
        return;
    }
    KitWidget::keyPressEvent(event);
}
