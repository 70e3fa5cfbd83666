#include "ui/kit/turning_chevron.h"

#include "ui/kit/kit_animation.h"

#include <QPainter>

TurningChevron::TurningChevron(
    const TurningChevronStyle& style, const KitInk& colour, qreal turn, QWidget* parent)
    : KitWidget(parent)
    , _style(style)
    , _ink(colour)
    , _turn(new KitAnimation(this, turn))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TurningChevron::turnTo(qreal turn, bool animate)
{
    if (animate)
        _turn->animateTo(turn, _style.turnMs, _style.easing);
    else
        _turn->jumpTo(turn);
}

qreal TurningChevron::turn() const
{
    return _turn->value();
}

qreal TurningChevron::targetTurn() const
{
    return _turn->target();
}

bool TurningChevron::isTurning() const
{
    return _turn->isRunning();
}

void TurningChevron::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pxf(_style.size);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(_turn->value());
    KitIcons::paint(p, QRectF(-s / 2, -s / 2, s, s), _style.glyph, _ink.resolve(this));
}
