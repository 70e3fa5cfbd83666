#pragma once

#include "ui/kit/elegant_card.h"

// A loading placeholder row: a standard card (padding 12) of shimmering
// lines, 14 pixels high for the first and 12 for the others, each as wide
// as its fraction of the card's inner width (0.55 then 0.85 by default; rows
// beyond the list use the last fraction), 8 pixels before the second line
// and 6 before each later one.
class ElegantRowSkeleton : public ElegantCard {
    Q_OBJECT
public:
    explicit ElegantRowSkeleton(
        int rows = 2, const QList<qreal>& fractions = { 0.55, 0.85 }, QWidget* parent = nullptr);

    int rowCount() const { return _rows; }
    qreal fractionOf(int row) const;

private:
    int _rows;
    QList<qreal> _fractions;
};
