#pragma once

#include "ui/kit/elegant_card.h"

class ElegantToneChip;
class KitLabel;

// A standard card (padding 12, accent border in the tone colour) holding a
// solid tone chip with the title, 8 pixels, and the body taking the rest.
class ElegantAdvisoryCard : public ElegantCard {
    Q_OBJECT
public:
    ElegantAdvisoryCard(
        const QString& title, const QString& body, ElegantTone tone, QWidget* parent = nullptr);

    ElegantToneChip* chip() const { return _chip; }

private:
    ElegantToneChip* _chip;
    KitLabel* _body;
};
