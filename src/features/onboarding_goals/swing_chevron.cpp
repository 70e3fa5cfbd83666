#include "features/onboarding_goals/swing_chevron.h"

#include "ui/kit/kit_animation.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

SwingChevron::SwingChevron(qreal logicalSize, const KitInk& colour, qreal turn, QWidget* parent)
    : KitWidget(parent)
    , _size(logicalSize)
    , _ink(colour)
    , _turn(new KitAnimation(this, turn))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SwingChevron::turnTo(qreal turn, bool animate)
{
    if (animate)
        _turn->animateTo(turn, turnMs, QEasingCurve::InOutCubic);
    else
        _turn->jumpTo(turn);
}

qreal SwingChevron::turn() const
{
    return _turn->value();
}

qreal SwingChevron::targetTurn() const
{
    return _turn->target();
}

bool SwingChevron::isTurning() const
{
    return _turn->isRunning();
}

void SwingChevron::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pxf(_size);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(_turn->value());
    KitIcons::paint(p, QRectF(-s / 2, -s / 2, s, s), KitIcon::chevronDown, _ink.resolve(this));
}

namespace {

// Swallows the platform's own tool tip event and shows the tip once the
// pointer has rested on the widget for the delay.
class DelayedToolTip : public QObject {
public:
    DelayedToolTip(QWidget* widget, int delayMs)
        : QObject(widget)
        , _widget(widget)
    {
        _timer.setSingleShot(true);
        _timer.setInterval(delayMs);
        connect(&_timer, &QTimer::timeout, this, [this] {
            if (_widget && _inside && !_widget->toolTip().isEmpty())
                QToolTip::showText(
                    _widget->mapToGlobal(QPoint(0, _widget->height())), _widget->toolTip(), _widget);
        });
        // Marks drawn by the kit let the mouse through; this one has to see
        // the pointer arrive. Presses still reach the row under it.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            return true;
        case QEvent::Enter:
            _inside = true;
            _timer.start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            _inside = false;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
            _timer.stop();
            QToolTip::hideText();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> _widget;
    QTimer _timer;
    bool _inside = false;
};

} // namespace

void showToolTipAfter(QWidget* widget, int delayMs)
{
    if (widget)
        new DelayedToolTip(widget, delayMs);
}
