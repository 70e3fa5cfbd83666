#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QEasingCurve>

class KitAnimation;

// How a turning chevron looks and moves.
struct TurningChevronStyle {
    KitIcon glyph = KitIcon::chevronDown;
    qreal size = 18; // logical pixels, the glyph's square
    int turnMs = 150;
    QEasingCurve easing = QEasingCurve::InOutCubic;
};

// A chevron glyph turned by an angle (degrees, clockwise positive) that
// swings to a new angle over the style's time. Accordions turn it between
// their shut and open angles; pages that rebuild on each change create it at
// the angle it was drawn at before and turn it to the new one.
class TurningChevron : public KitWidget {
    Q_OBJECT
public:
    TurningChevron(
        const TurningChevronStyle& style, const KitInk& colour, qreal turn = 0, QWidget* parent = nullptr);

    // Starts the swing to `turn`, or jumps there when `animate` is false.
    void turnTo(qreal turn, bool animate = true);
    qreal turn() const;
    qreal targetTurn() const;
    bool isTurning() const;

    QSize sizeHint() const override { return { px(_style.size), px(_style.size) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TurningChevronStyle _style;
    KitInk _ink;
    KitAnimation* _turn;
};
