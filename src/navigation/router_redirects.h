#pragma once

#include "navigation/route.h"
#include "navigation/route_extra.h"
#include "navigation/route_state.h"
#include "navigation/route_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace router_detail {

// Where a location leads once the redirects have had their say.
struct Resolution {
    RouteState state;
    RouteMatch match;
    bool error = false;
    // A route's guard refused a location on the way: what is shown
    // instead takes the place of the visible page.
    bool refused = false;
};

// The router's route table and its redirects: turns a location into the
// route chain it shows, running the global redirect, then the guards and
// redirects of the matched routes, until they settle, loop or run past
// the limit (those two, and an unmatched location, resolve to an error).
class Redirects {
public:
    Redirects(std::vector<Route> routes, Route::Redirect redirect, int limit);

    Resolution resolve(QString location, const RouteExtra& extra) const;
    // The table's match for the path of `location` (no redirect runs).
    RouteMatch match(const QString& location) const;
    // The state of `location` under `match` (a plain location state when
    // the match is empty).
    RouteState stateFor(const QString& location, const RouteMatch& match, const RouteExtra& extra) const;

    // `base` as one level of its chain sees it.
    static RouteState levelState(const RouteState& base, const RouteMatchLevel& level);
    // The error resolution for `state`, logging `why`.
    static Resolution failed(RouteState state, const QString& why);

private:
    struct Redirection {
        QString location;
        bool refused = false;
    };
    std::optional<Redirection> redirectFor(const RouteState& state, const RouteMatch& match) const;

    RouteTable _table;
    Route::Redirect _redirect;
    int _limit;
};

} // namespace router_detail
