#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

class KitAnimation;

// A down-pointing chevron turned by an angle (degrees, clockwise positive)
// that swings to a new angle over 150 ms. Pages that rebuild on each change
// create it at the angle it was drawn at before and turn it to the new one.
class SwingChevron : public KitWidget {
    Q_OBJECT
public:
    static constexpr int turnMs = 150;

    SwingChevron(qreal logicalSize, const KitInk& colour, qreal turn, QWidget* parent = nullptr);

    // Starts the swing to `turn`, or jumps there when `animate` is false.
    void turnTo(qreal turn, bool animate = true);
    qreal turn() const;
    qreal targetTurn() const;
    bool isTurning() const;

    QSize sizeHint() const override { return { px(_size), px(_size) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _size;
    KitInk _ink;
    KitAnimation* _turn;
};
