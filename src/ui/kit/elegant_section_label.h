#pragma once

#include "ui/kit/kit_label.h"

// A section heading: 12-pixel semi-bold text, letter spacing 0.6, line
// height 1.3, in the primary text colour unless given another ink.
class ElegantSectionLabel : public KitLabel {
    Q_OBJECT
public:
    static constexpr TextSpec spec { 12, 600, 0.6, 1.3 };
    explicit ElegantSectionLabel(const QString& text, QWidget* parent = nullptr)
        : KitLabel(text, spec, ink(&AppTheme::txtPrimary), parent)
    { }
    ElegantSectionLabel(const QString& text, const KitInk& colour, QWidget* parent = nullptr)
        : KitLabel(text, spec, colour, parent)
    { }
};
