#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "data/core/menu_counts.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

// The menu's badge counts, fetched from "/dashboard/menu-counts" and
// fetched again once per turn in which the account scope's change feed
// tells of a write that changes a count (a goal, a source, a subject, a
// playbook, a contact, a note, a task, a follow-up plan), or of a record
// created or deleted. All counts are 0
// until a fetch succeeds, and again after a sign-out (the next account loads
// its own). changed() follows new counts, the first failed fetch (so that
// menus stop waiting) and the sign-out.
class MenuCountsBus : public QObject {
    Q_OBJECT
public:
    // Gives the decoded reply body; throws when the request failed.
    using Fetch = std::function<QCoro::Task<Json>()>;

    static MenuCountsBus& instance();

    const MenuCounts& counts() const { return _counts; }
    bool isLoading() const { return _fetchState.isLoading(); }
    // Whether the menus stop waiting: some fetch ended since the counts were
    // last forgotten (a failed one too: the menus show no counts then).
    bool isLoaded() const { return _loaded; }

    // Starts refresh() unless a fetch runs or the counts are loaded.
    void ensureLoaded();
    // Fetches the counts; one fetch at a time (a call while one runs returns at once).
    QCoro::Task<> refresh();

    // The counts belong to the acting team: a team switch forgets them, and
    // the next ensureLoaded() fetches the new team's (the dashboard's module
    // registration links this to the account scope's end).
    void resetForTeamSwitch();

    // Tests: replaces the request (none: the shared HTTP client) and forgets the counts.
    void setFetchForTesting(Fetch fetch);

Q_SIGNALS:
    void changed();

private:
    MenuCountsBus();
    // Subscribes to the current account scope's change feed (again after
    // every end of a scope, whose feed ends with it).
    void followChanges();

    Fetch _fetch;
    MenuCounts _counts;
    // The fetch's phase; a fetch runs to its end (a team switch does not
    // drop it), so no ticket is checked.
    LoadOnly _fetchState;
    bool _loaded = false;
    bool _failureLogged = false;
};
