#include "features/onboarding_goals/swing_chevron.h"

#include "ui/kit/kit_animation.h"

#include <QPainter>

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
