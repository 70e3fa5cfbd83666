#include "shell/right_tooltip.h"

#include "ui/kit/kit_tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

RightTooltip::RightTooltip(QWidget* watched, const QString& message, Side side)
    : QObject(watched)
    , _watched(watched)
    , _message(message)
    , _side(side)
    , _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    _timer->setInterval(delayMs);
    connect(_timer, &QTimer::timeout, this, &RightTooltip::show);
    watched->installEventFilter(this);
}

RightTooltip::~RightTooltip()
{
    if (_bubble)
        _bubble->deleteLater();
}

void RightTooltip::setMessage(const QString& message)
{
    _message = message;
    if (auto* label = qobject_cast<QLabel*>(_bubble.data()))
        label->setText(message);
}

bool RightTooltip::isShowing() const
{
    return _bubble && _bubble->isVisible();
}

bool RightTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watched) {
        switch (event->type()) {
        case QEvent::Enter:
            _timer->start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            _timer->stop();
            hide();
            break;
        default:
            break;
        }
    }
    return false;
}

void RightTooltip::show()
{
    if (!_watched || _message.isEmpty() || !_watched->isVisible())
        return;
    auto* label = qobject_cast<QLabel*>(_bubble.data());
    if (!label) {
        label = KitTooltip::makeBubble(_watched->window());
        _bubble = label;
    }
    KitTooltip::place(
        label, _watched, _message, _side == Side::right ? KitTooltip::Side::right : KitTooltip::Side::above);
}

void RightTooltip::hide()
{
    if (_bubble)
        _bubble->hide();
}
