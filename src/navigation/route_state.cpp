#include "navigation/route_state.h"

#include "navigation/route_location.h"

QString RouteState::pathParameter(const QString& name, const QString& fallback) const
{
    return pathParameters.value(name, fallback);
}

QString RouteState::queryParameter(const QString& key, const QString& fallback) const
{
    return queryParameters.value(key, fallback);
}

std::optional<QString> RouteState::queryValue(const QString& key) const
{
    const auto it = queryParameters.constFind(key);
    if (it == queryParameters.constEnd())
        return std::nullopt;
    return *it;
}

RouteState RouteState::forLocation(const QString& location, RouteExtra extra)
{
    RouteState state;
    const route_location::Parts parts = route_location::split(location);
    state.location = location;
    state.path = parts.path;
    state.query = parts.query;
    state.matchedLocation = parts.path;
    for (const auto& [key, value] : route_location::parseQuery(parts.query)) {
        if (!state.queryParameters.contains(key))
            state.queryParameters.insert(key, value);
        state.queryParametersAll[key].append(value);
    }
    state.extra = std::move(extra);
    return state;
}
