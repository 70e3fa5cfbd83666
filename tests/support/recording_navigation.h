#pragma once

#include "auth/navigation_context.h"

#include <QList>
#include <QStringList>

#include <functional>

// The navigation of a page in a 1280-pixel window that notes each location
// it is sent to in `locations` (and its extra in `extras`, when given). The
// page counts as mounted while `mounted` says so; always, without it.
inline NavigationContext recordingNavigation(
    QStringList& locations, QList<RouteExtra>* extras = nullptr,
    std::function<bool()> mounted = [] { return true; })
{
    NavigationContext c;
    c.mounted = std::move(mounted);
    c.windowWidth = [] { return 1280; };
    c.go = [&locations, extras](const QString& location, const RouteExtra& extra) {
        locations << location;
        if (extras)
            *extras << extra;
    };
    return c;
}
