#pragma once

#include "navigation/page_transition.h"
#include "navigation/route_state.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;
class RouterNavigator;

// One entry of the route table.
//
// A page route has a `path` and a `builder`: a pattern of "/"-separated
// segments where ":name" matches any one non-empty segment and hands it to the
// page as pathParameters[name] (decoded). Root routes start with "/"; child
// routes are written without it and are appended to the parent's path
// (child "member/:userId" of "/team" matches /team/member/u1). Going to a
// child location stacks the parent's page under the child's, so the child
// can be popped back to its parent.
//
// A route may carry a `redirect`, alone (a redirect-only route) or beside a
// builder. It runs before any page is built, for every route of the matched
// chain from the root down, after the router's global redirect; it returns
// the location to go to instead, or none (or "" or the same location) to
// stay.
//
// A route may also carry a `guard`: it runs for its level just before the
// level's redirect, and the location it answers is a refusal: the page asked
// for is not opened, and the location given instead takes the place of the
// page on screen (a push or a replace that a guard refuses leaves the visible
// page, as replace() does, rather than stacking on it).
//
// A shell route has no path: it wraps the pages of its child routes (whose
// paths then count as root paths) in one shell widget with its own nested
// navigator. The shell widget is built once and kept while navigation stays
// among its children; `shellBuilder` gets the nested navigator and must place
// it in its layout (it then shows the current child page).
//
// Builders return a new, unparented widget; the router owns it from then on.
// A builder that returns null or throws makes the router show its error page.
// Builders, redirects and page keys must not navigate synchronously (a
// navigation asked for meanwhile runs after the current one has finished).
struct Route {
    using Builder = std::function<QWidget*(const RouteState& state)>;
    using Redirect = std::function<std::optional<QString>(const RouteState& state)>;
    using PageKey = std::function<QString(const RouteState& state)>;
    using ShellBuilder = std::function<QWidget*(const RouteState& state, RouterNavigator* navigator)>;

    QString path;
    QString name;
    Builder builder;
    Redirect redirect;
    Redirect guard;
    // The key that decides whether a go() keeps the page instance already on the
    // stack at that level: the page is kept while the route and the key stay the
    // same (and the navigation hands no new extra to the top page). Default: the
    // level's matched location, plus "?" and the query for the top page, so
    // /tasks/1 keeps its page when gone to again, /tasks/2 gets a new one, and
    // the parent "/team" page survives going from /team to /team/member/u1.
    PageKey pageKey;
    // Unset: the router's default transition.
    std::optional<PageTransition> transition;
    ShellBuilder shellBuilder;
    // Names the nested navigator of a shell route (Router::navigator(key)).
    QString navigatorKey;
    std::vector<Route> routes;

    static Route page(QString path, Builder builder, std::vector<Route> children = {});
    static Route redirectOnly(QString path, Redirect redirect, std::vector<Route> children = {});
    static Route shell(QString navigatorKey, ShellBuilder builder, std::vector<Route> children);

    Route withName(QString routeName) &&;
    Route withRedirect(Redirect routeRedirect) &&;
    Route withGuard(Redirect routeGuard) &&;
    Route withPageKey(PageKey key) &&;
    Route withTransition(PageTransition pageTransition) &&;

    bool isShell() const { return static_cast<bool>(shellBuilder); }
};
