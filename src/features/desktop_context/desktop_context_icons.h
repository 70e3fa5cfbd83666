#pragma once

#include "features/desktop_context/desktop_context_chip_view_model.h"
#include "ui/kit/kit_icons.h"

// The icons of the status chip's menu. The application cards' add menus
// reuse two: the off-limits card's candidates carry "Never look at"'s, the
// watch card's "What I've seen"'s.
namespace desktop_context_icons {

constexpr KitIcon forAction(DesktopContextChipAction action)
{
    switch (action) {
    case DesktopContextChipAction::pause30:
        return KitIcon::alarmClock;
    case DesktopContextChipAction::pauseIndefinite:
        return KitIcon::circle;
    case DesktopContextChipAction::excludeCurrentApp:
        return KitIcon::shield;
    case DesktopContextChipAction::whatIveSeen:
        return KitIcon::scrollText;
    case DesktopContextChipAction::turnOff:
        return KitIcon::xCircle;
    }
    return KitIcon::none;
}

constexpr KitIcon offLimitsCandidate = forAction(DesktopContextChipAction::excludeCurrentApp);
constexpr KitIcon watchCandidate = forAction(DesktopContextChipAction::whatIveSeen);

} // namespace desktop_context_icons
