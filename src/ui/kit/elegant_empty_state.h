#pragma once

#include "ui/kit/kit_icons.h"

#include <QWidget>

class ElegantCard;

// What an empty list shows: on a flat card with 24 pixels of padding, an
// optional 36-pixel picture (an SVG asset wins over an icon) in the tertiary
// colour, the title (18-pixel semi-bold), an optional body and an optional
// action component, all centred.
class ElegantEmptyState : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString body;
        KitIcon icon = KitIcon::none;
        QString svgAsset {};
    };

    explicit ElegantEmptyState(const Content& content, QWidget* action = nullptr, QWidget* parent = nullptr);

    ElegantCard* card() const { return _card; }

private:
    ElegantCard* _card;
};
