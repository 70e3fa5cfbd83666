#pragma once

#include "ui/kit/kit_label.h"

// A one-line label (names, ages, counts) whose height never follows its
// width, so the rows around it are laid out without height-for-width passes.
class SocialLineLabel : public KitLabel {
    Q_OBJECT
public:
    SocialLineLabel(
        const QString& text, const TextSpec& spec, const KitInk& colour = ink(&AppTheme::txtPrimary))
        : KitLabel(text, spec, colour)
    {
        setMaxLines(1);
    }
    bool hasHeightForWidth() const override { return false; }
};
