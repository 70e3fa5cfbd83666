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
};

const std::vector<RouteDeclaration>& routeDeclarations();
