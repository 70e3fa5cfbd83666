#pragma once

#include <QString>

#include <vector>

enum class RoutePlacement { root, shell };
enum class RouteTransition { standard, fade, platform, slideLeft, slideRight, scale };
// A route-level redirect beside a page: breakpoint-only (dashboard, scope),
// the settings landing, the notifications tabs and the development lab.
enum class RouteRedirect { none, A, B, C, D };
enum class RouteKind { page, redirectOnly };

struct RouteDeclaration {
    RoutePlacement placement;
    int depth; // 0: a root path; otherwise a child of the nearest shallower row above
    QString pattern; // own pattern (relative for children)
    RouteTransition transition;
    QString guardPath; // empty: no permission guard
    RouteRedirect redirect;
    RouteKind kind;
    // What the bar calls the page while the page names itself no other way
    // (empty: a name made from the pattern's last fixed segment).
    QString title {};
};

const std::vector<RouteDeclaration>& routeDeclarations();

// The title the bar shows for the page at `fullPattern` (the joined patterns
// of the matched chain, "/team/member/:userId") when its chrome gives none:
// the declared title, else its last fixed segment as words ("Delete account"
// for "/delete-account"); "" only for a pattern the table does not declare
// and that has no fixed segment.
QString declaredRouteTitle(const QString& fullPattern);
