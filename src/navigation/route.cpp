#include "navigation/route.h"

Route Route::page(QString path, Builder builder, std::vector<Route> children)
{
    Route route;
    route.path = std::move(path);
    route.builder = std::move(builder);
    route.routes = std::move(children);
    return route;
}

Route Route::redirectOnly(QString path, Redirect redirect, std::vector<Route> children)
{
    Route route;
    route.path = std::move(path);
    route.redirect = std::move(redirect);
    route.routes = std::move(children);
    return route;
}

Route Route::shell(QString navigatorKey, ShellBuilder builder, std::vector<Route> children)
{
    Route route;
    route.navigatorKey = std::move(navigatorKey);
    route.shellBuilder = std::move(builder);
    route.routes = std::move(children);
    return route;
}

Route Route::withName(QString routeName) &&
{
    name = std::move(routeName);
    return std::move(*this);
}

Route Route::withRedirect(Redirect routeRedirect) &&
{
    redirect = std::move(routeRedirect);
    return std::move(*this);
}

Route Route::withGuard(Redirect routeGuard) &&
{
    guard = std::move(routeGuard);
    return std::move(*this);
}

Route Route::withPageKey(PageKey key) &&
{
    pageKey = std::move(key);
    return std::move(*this);
}

Route Route::withTransition(PageTransition pageTransition) &&
{
    transition = pageTransition;
    return std::move(*this);
}
