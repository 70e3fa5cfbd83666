#pragma once

#include "navigation/page_transition.h"
#include "navigation/route.h"
#include "navigation/route_declarations.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Where features hand the route table their pages. The table declares every
// location in order; a location is served once a feature registers the page
// builder for its full pattern ("/login", "/team/member/:userId/edit"), and
// until then it falls to the not-found page. Register before
// AppRouter::createRouter runs (typically from the feature's own
// registration function called by the application root).
//
//     RouteRegistry::setPage(u"/login"_s, [](const RouteState&) { return new LoginScreen; });
class RouteRegistry {
public:
    static void setPage(const QString& fullPattern, Route::Builder builder,
        std::optional<PageTransition> transition = std::nullopt);
    static bool hasPage(const QString& fullPattern);
    // A route the table does not declare, appended after the declared ones
    // of its placement.
    static void addRoute(RoutePlacement placement, Route route);
    static void clearForTesting();

    struct Registered {
        Route::Builder builder;
        std::optional<PageTransition> transition;
    };
    static const Registered* find(const QString& fullPattern);
    static const std::vector<Route>& extraRoutes(RoutePlacement placement);
};

// What the route table's redirects ask of the application at navigation time.
struct AppRouteContext {
    std::function<QString()> breakpointHome; // "/dashboard" or "/unified-home" by width
    std::function<bool()> windowExpanded;
    // The permission guard's result for a guard path: none to stay.
    std::function<std::optional<QString>(const QString& guardPath)> guard;
    std::function<bool()> production;
    std::function<bool()> demoWorkspace;
    // The page of a declared shell location whose feature has not registered
    // its page yet (a leaf only); unset: such locations match nothing.
    Route::Builder unbuiltShellPage;
    // The same for a declared location outside the shell (a full-window page),
    // so that "/contact" or "/onboarding/walker" stay matchable (the redirect
    // rule sees their pattern) before their pages exist.
    Route::Builder unbuiltRootPage;
};

struct AppRouteSet {
    std::vector<Route> root;
    std::vector<Route> shellChildren;
};

// The declared routes that have a page, a redirect or served children (and,
// with `unbuiltShellPage` and `unbuiltRootPage`, every declared leaf of that
// placement), in declaration order,
// followed by the extra routes of each placement.
AppRouteSet buildAppRoutes(const AppRouteContext& context);

// Whether `location` empties the application router's trail: the sign-in
// page, the team switch, onboarding, the e-mail step and what lies below
// them (nothing before them is a page to go back to).
bool trailStartsAfreshAt(const QString& location);

PageTransition transitionFor(RouteTransition transition);
