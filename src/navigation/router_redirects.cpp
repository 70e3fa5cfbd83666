#include "navigation/router_redirects.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/route_location.h"

#include <QStringList>

#include <exception>

namespace router_detail {

Redirects::Redirects(std::vector<Route> routes, Route::Redirect redirect, int limit)
    : _table(std::move(routes))
    , _redirect(std::move(redirect))
    , _limit(qMax(0, limit))
{ }

RouteMatch Redirects::match(const QString& location) const
{
    return _table.match(route_location::split(location).path);
}

RouteState Redirects::stateFor(
    const QString& location, const RouteMatch& match, const RouteExtra& extra) const
{
    RouteState state = RouteState::forLocation(location, extra);
    if (!match.isEmpty()) {
        state.fullPath = match.fullPath;
        state.pathParameters = match.pathParameters;
        state.matchedLocation = match.levels.back().matchedLocation;
        state.name = match.levels.back().node->route.name;
    }
    return state;
}

RouteState Redirects::levelState(const RouteState& base, const RouteMatchLevel& level)
{
    RouteState state = base;
    state.matchedLocation = level.matchedLocation;
    state.name = level.node->route.name;
    return state;
}

Resolution Redirects::failed(RouteState state, const QString& why)
{
    debugPrint(QStringLiteral("[Router] ") + why);
    state.error = why;
    state.fullPath.clear();
    state.name.clear();
    state.pathParameters.clear();
    state.matchedLocation = state.path;
    return Resolution { std::move(state), RouteMatch(), true };
}

std::optional<Redirects::Redirection> Redirects::redirectFor(
    const RouteState& state, const RouteMatch& match) const
{
    const auto differs = [&state](const std::optional<QString>& target) {
        return target && !target->isEmpty() && *target != state.location;
    };
    if (_redirect) {
        std::optional<QString> target = _redirect(state);
        if (differs(target))
            return Redirection { *target, false };
    }
    for (const RouteMatchLevel& level : match.levels) {
        const Route& route = level.node->route;
        if (route.guard) {
            std::optional<QString> target = route.guard(levelState(state, level));
            if (differs(target))
                return Redirection { *target, true };
        }
        if (!route.redirect)
            continue;
        std::optional<QString> target = route.redirect(levelState(state, level));
        if (differs(target))
            return Redirection { *target, false };
    }
    return std::nullopt;
}

Resolution Redirects::resolve(QString location, const RouteExtra& extra) const
{
    QStringList visited { location };
    bool refused = false;
    for (;;) {
        RouteMatch found = match(location);
        RouteState state = stateFor(location, found, extra);
        std::optional<Redirection> next;
        try {
            next = redirectFor(state, found);
        } catch (...) {
            return failed(std::move(state),
                QStringLiteral("A redirect for %1 failed: %2")
                    .arg(location, describeException(std::current_exception())));
        }
        if (!next) {
            if (found.isEmpty())
                return failed(std::move(state), QStringLiteral("No route matches ") + location);
            return Resolution { std::move(state), std::move(found), false, refused };
        }
        refused = refused || next->refused;
        if (visited.contains(next->location)) {
            visited << next->location;
            return failed(
                std::move(state), QStringLiteral("Redirect loop: ") + visited.join(QStringLiteral(" → ")));
        }
        if (visited.size() > _limit) {
            visited << next->location;
            return failed(std::move(state),
                QStringLiteral("More than %1 redirects: ").arg(_limit) + visited.join(QStringLiteral(" → ")));
        }
        visited << next->location;
        location = next->location;
    }
}

} // namespace router_detail
