#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a planning row, menu or button does. Pages and view models pass
// these; the text a person sees comes from the one table below.
enum class PlanningAction {
    pause,
    resume,
    runNow,
    remove,
    archive,
    markDone,
    setAside,
    startOver,
    tryAgain,
    stop,
    markReached,
    deleteItem,
    activate,
};

namespace planning_actions {

struct Entry {
    PlanningAction action;
    const char* label; // the menu entry or button text
    bool destructive; // drawn in the critical tone in menus
};

// Every action once, in enum order.
inline constexpr Entry table[] = {
    { PlanningAction::pause, "Pause", false },
    { PlanningAction::resume, "Resume", false },
    { PlanningAction::runNow, "Run now", false },
    { PlanningAction::remove, "Remove", true },
    { PlanningAction::archive, "Archive", true },
    { PlanningAction::markDone, "Mark done", false },
    { PlanningAction::setAside, "Set aside", false },
    { PlanningAction::startOver, "Start over", false },
    { PlanningAction::tryAgain, "Try again", false },
    { PlanningAction::stop, "Stop", true },
    { PlanningAction::markReached, "Mark reached", false },
    { PlanningAction::deleteItem, "Delete", true },
    { PlanningAction::activate, "Accept and run this", false },
};

constexpr const Entry& entry(PlanningAction action)
{
    return table[static_cast<int>(action)];
}

inline QString label(PlanningAction action)
{
    return QString::fromUtf8(entry(action).label);
}

constexpr bool isDestructive(PlanningAction action)
{
    return entry(action).destructive;
}

inline QStringList labels(const QList<PlanningAction>& actions)
{
    QStringList out;
    for (PlanningAction action : actions)
        out << label(action);
    return out;
}

} // namespace planning_actions

// The table is indexed by the enum: keep both in the same order.
static_assert([] {
    int i = 0;
    for (const planning_actions::Entry& e : planning_actions::table) {
        if (static_cast<int>(e.action) != i++)
            return false;
    }
    return i == static_cast<int>(PlanningAction::activate) + 1;
}());
