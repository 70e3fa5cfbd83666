#pragma once

#include "ui/kit/scroll_gutters.h"

// Page content centred in a band at most 1,280 pixels wide, inside scroll
// gutters so that the wheel over the empty sides scrolls the page.
class PageWidthBand : public ScrollGutters {
    Q_OBJECT
public:
    static constexpr qreal maxWidth = 1280;
    explicit PageWidthBand(QWidget* child, QWidget* parent = nullptr);
};
