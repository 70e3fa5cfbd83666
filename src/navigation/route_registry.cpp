#include "navigation/route_registry.h"

#include "base/url_utils.h"
#include "navigation/redirect_rule.h"
#include "navigation/route_location.h"
#include "navigation/route_utils.h"

#include <QHash>

namespace {

struct Store {
    QHash<QString, RouteRegistry::Registered> pages;
    std::vector<Route> extraRoot;
    std::vector<Route> extraShell;
};

Store& store()
{
    static Store s;
    return s;
}

QString joinPattern(const QString& parent, const QString& own)
{
    if (own.startsWith(QLatin1Char('/')) || parent.isEmpty())
        return own;
    if (parent.endsWith(QLatin1Char('/')))
        return QString(parent + own);
    return QString(parent + QLatin1Char('/') + own);
}

std::optional<QString> guardThen(const AppRouteContext& context, const QString& guardPath)
{
    if (context.guard)
        return context.guard(guardPath);
    return std::nullopt;
}

// The fixed redirects of the redirect-only rows, by full pattern.
Route::Redirect redirectOnlyFor(const QString& full, const AppRouteContext& context)
{
    auto to = [](QString target) {
        return [target](const RouteState&) -> std::optional<QString> { return target; };
    };
    auto toCamera = [](QString param) {
        return [param](const RouteState& state) -> std::optional<QString> {
            return QStringLiteral("/cameras/") + url_utils::pathSegment(state.pathParameter(param));
        };
    };
    if (full == QLatin1String("/help"))
        return to(QStringLiteral("/contact"));
    if (full == QLatin1String("/onboarding/welcome"))
        return to(QStringLiteral("/onboarding/persona-pick"));
    if (full == QLatin1String("/home") || full == QLatin1String("/team-member-home")
        || full == QLatin1String("/supporter-home") || full == QLatin1String("/chat-home"))
        return to(QStringLiteral("/unified-home"));
    if (full == QLatin1String("/farm/shed/:shedId"))
        return toCamera(QStringLiteral("shedId"));
    if (full == QLatin1String("/restaurant/zone/:zoneId") || full == QLatin1String("/retail/zone/:zoneId"))
        return toCamera(QStringLiteral("zoneId"));
    if (full == QLatin1String("/ccc") || full == QLatin1String("/office"))
        return to(QStringLiteral("/tasks"));
    if (full == QLatin1String("/settings/screen-awareness"))
        return to(QStringLiteral("/settings"));
    if (full == QLatin1String("/decisions/:id/edit")) {
        return [](const RouteState& state) -> std::optional<QString> {
            return QStringLiteral("/decisions/")
                + url_utils::pathSegment(state.pathParameter(QStringLiteral("id")));
        };
    }
    if (full == QLatin1String("/goals/:id"))
        return to(QStringLiteral("/goals"));
    if (full == QLatin1String("/reports"))
        return to(QStringLiteral("/reports/by-subject"));
    if (full == QLatin1String("/reports/special"))
        return to(QStringLiteral("/reports/mentions"));
    if (full == QLatin1String("/broadcast/notifications") || full == QLatin1String("/pending-actions")) {
        return [](const RouteState& state) -> std::optional<QString> {
            return shell_redirects::approvals(state.query);
        };
    }
    if (full == QLatin1String("/broadcast/:broadcastId"))
        return to(QStringLiteral("/broadcast/activity"));
    if (full == QLatin1String("/feed/:platform"))
        return to(QStringLiteral("/updates"));
    if (full == QLatin1String("/nuvoro-card"))
        return to(QStringLiteral("/my-vesk-card"));
    return {};
}

Route::Redirect pageRedirectFor(
    const RouteDeclaration& row, const QString& full, const AppRouteContext& context)
{
    Route::Redirect own;
    switch (row.redirect) {
    case RouteRedirect::A:
        own = [context, full](const RouteState& state) {
            return shell_redirects::breakpointOnly(state.fullPath, full,
                context.windowExpanded ? context.windowExpanded() : true,
                context.breakpointHome ? context.breakpointHome() : QStringLiteral("/unified-home"));
        };
        break;
    case RouteRedirect::B:
        own = [context](const RouteState& state) {
            return shell_redirects::settings(
                state.fullPath, context.windowExpanded ? context.windowExpanded() : true);
        };
        break;
    case RouteRedirect::C:
        own = [](const RouteState& state) { return shell_redirects::notifications(state.query); };
        break;
    case RouteRedirect::D:
        own = [context](const RouteState&) {
            return shell_redirects::devLab(context.production ? context.production() : true,
                context.demoWorkspace && context.demoWorkspace());
        };
        break;
    case RouteRedirect::none:
        break;
    }
    return own;
}

// The permission guard of a row (the redirect-only rows of a guarded area
// included): the page to open instead of a refused one.
Route::Redirect guardFor(const RouteDeclaration& row, const QString& full, const AppRouteContext& context)
{
    QString guardPath = row.guardPath;
    if (guardPath.isEmpty() && row.kind == RouteKind::redirectOnly) {
        if (full == QLatin1String("/goals/:id"))
            guardPath = QStringLiteral("/goals");
        else if (full == QLatin1String("/reports") || full == QLatin1String("/reports/special"))
            guardPath = QStringLiteral("/reports");
    }
    if (guardPath.isEmpty() || !context.guard)
        return {};
    return [context, guardPath](const RouteState&) { return guardThen(context, guardPath); };
}

struct Node {
    const RouteDeclaration* row = nullptr;
    QString full;
    std::vector<Node> children;
};

std::optional<Route> buildRoute(const Node& node, const AppRouteContext& context)
{
    std::vector<Route> children;
    for (const Node& child : node.children) {
        if (auto route = buildRoute(child, context))
            children.push_back(std::move(*route));
    }
    const RouteDeclaration& row = *node.row;
    if (row.kind == RouteKind::redirectOnly) {
        Route::Redirect redirect = redirectOnlyFor(node.full, context);
        if (!redirect)
            return std::nullopt;
        Route route = Route::redirectOnly(row.pattern, std::move(redirect), std::move(children));
        if (Route::Redirect guard = guardFor(row, node.full, context))
            route = std::move(route).withGuard(std::move(guard));
        return route;
    }
    const RouteRegistry::Registered* registered = RouteRegistry::find(node.full);
    Route::Redirect redirect = pageRedirectFor(row, node.full, context);
    const bool unbuiltLeaf = !registered && children.empty();
    const Route::Builder& unbuiltPage
        = row.placement == RoutePlacement::shell ? context.unbuiltShellPage : context.unbuiltRootPage;
    const bool servedUnbuilt = unbuiltLeaf && unbuiltPage;
    if (unbuiltLeaf && !servedUnbuilt)
        return std::nullopt;
    Route::Builder builder = registered ? registered->builder
        : servedUnbuilt                 ? unbuiltPage
                                        : Route::Builder {};
    Route route = Route::page(row.pattern, std::move(builder), std::move(children));
    if (redirect)
        route = std::move(route).withRedirect(std::move(redirect));
    if (Route::Redirect guard = guardFor(row, node.full, context))
        route = std::move(route).withGuard(std::move(guard));
    route = std::move(route).withTransition(
        registered && registered->transition ? *registered->transition : transitionFor(row.transition));
    return route;
}

} // namespace

void RouteRegistry::setPage(
    const QString& fullPattern, Route::Builder builder, std::optional<PageTransition> transition)
{
    store().pages.insert(fullPattern, Registered { std::move(builder), transition });
}

bool RouteRegistry::hasPage(const QString& fullPattern)
{
    return store().pages.contains(fullPattern);
}

void RouteRegistry::addRoute(RoutePlacement placement, Route route)
{
    (placement == RoutePlacement::root ? store().extraRoot : store().extraShell).push_back(std::move(route));
}

void RouteRegistry::clearForTesting()
{
    store() = Store {};
}

const RouteRegistry::Registered* RouteRegistry::find(const QString& fullPattern)
{
    const auto it = store().pages.constFind(fullPattern);
    return it == store().pages.constEnd() ? nullptr : &it.value();
}

const std::vector<Route>& RouteRegistry::extraRoutes(RoutePlacement placement)
{
    return placement == RoutePlacement::root ? store().extraRoot : store().extraShell;
}

PageTransition transitionFor(RouteTransition transition)
{
    switch (transition) {
    case RouteTransition::fade:
        return PageTransitions::fade();
    case RouteTransition::platform:
        return PageTransitions::platformAware();
    case RouteTransition::slideLeft:
        return PageTransitions::slideFromLeft();
    case RouteTransition::slideRight:
        return PageTransitions::slideFromRight();
    case RouteTransition::scale:
        return PageTransitions::scale();
    case RouteTransition::standard:
        break;
    }
    return {};
}

AppRouteSet buildAppRoutes(const AppRouteContext& context)
{
    std::vector<Node> roots[2];
    std::vector<Node*> chain;
    for (const RouteDeclaration& row : routeDeclarations()) {
        auto& list = roots[row.placement == RoutePlacement::root ? 0 : 1];
        if (row.depth == 0) {
            list.push_back(Node { &row, row.pattern, {} });
            chain.assign(1, &list.back());
            continue;
        }
        while (static_cast<int>(chain.size()) > row.depth)
            chain.pop_back();
        Node* parent = chain.back();
        parent->children.push_back(Node { &row, joinPattern(parent->full, row.pattern), {} });
        chain.push_back(&parent->children.back());
    }
    AppRouteSet set;
    for (int i = 0; i < 2; ++i) {
        auto& target = i == 0 ? set.root : set.shellChildren;
        for (const Node& node : roots[i]) {
            if (auto route = buildRoute(node, context))
                target.push_back(std::move(*route));
        }
        for (const Route& extra :
            RouteRegistry::extraRoutes(i == 0 ? RoutePlacement::root : RoutePlacement::shell))
            target.push_back(extra);
    }
    return set;
}

bool trailStartsAfreshAt(const QString& location)
{
    const QString path = route_location::split(location).path;
    for (const char* reset : { "/login", "/switching", "/onboarding", "/collect-email" }) {
        const QLatin1String prefix(reset);
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}
