#pragma once

#include "ui/kit/elegant_tone_chip.h"

#include <functional>

// A tone chip of the plan pages that runs `onTap` on a click (or Enter and
// Space once it has the focus), under the pointing cursor. Without `onTap`
// it takes no clicks and is no Tab stop.
class PlanTapChip : public ElegantToneChip {
public:
    PlanTapChip(const QString& text, ElegantTone tone, std::function<void()> onTap, QWidget* parent = nullptr,
        const ToneChipStyle& style = ToneChipStyles::standard)
        : ElegantToneChip(text, tone, false, parent, style)
        , _onTap(std::move(onTap))
    {
        setClickable(bool(_onTap));
        if (_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void clicked() override
    {
        if (_onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
};
