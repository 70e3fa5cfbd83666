#include "shell/app_router.h"

#include "account_state/auth_state.h"
#include "auth/navigation_context.h"
#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "logging/file_logger.h"
#include "navigation/redirect_rule.h"
#include "navigation/route_location.h"
#include "navigation/route_registry.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/desktop_shell.h"
#include "shell/not_found_page.h"
#include "shell/onboarding_flow.h"
#include "shell/overlays_follow_page.h"
#include "shell/update_notices.h"
#include "shell/windows_caption_overlay.h"

#include <QStackedLayout>

QString AppRouter::conversationLocationFor(const QString& text)
{
    return QStringLiteral("/conversation/new?query=") + route_location::encodeQueryComponent(text);
}

AppRouter::Built AppRouter::createRouter(QWidget* parent)
{
    debugPrint(QStringLiteral("[AppRouter] 🚀 Normal app launch, initial route: /login"));
    // The whole frame exists, inside `parent`, before the router resolves its
    // first location: home routing measures the window the frame sits in,
    // and an unparented widget would report its default width.
    auto* holder = new QWidget;
    auto* holderLayout = new QStackedLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto* gate = new ForceUpdateGate(holder);
    auto* frame = new WindowsCaptionOverlay(gate, parent);
    QPointer<QWidget> context(holder);
    auto navigation = [context] { return NavigationContext::forWidget(context.data()); };

    AppRouteContext routeContext;
    routeContext.breakpointHome
        = [navigation] { return RoleBasedNavigation::homeForBreakpoint(navigation()); };
    routeContext.windowExpanded = [context] { return context && ResponsiveUtils::isWindowExpanded(context); };
    routeContext.guard = [navigation](const QString& guardPath) {
        return PermissionUtils::checkRoutePermission(navigation(), guardPath);
    };
    routeContext.production = [] { return EnvConfig::isProduction(); };
    // The acting-team notifier does not tell demo workspaces apart yet: none counts as a demo.
    routeContext.demoWorkspace = [] { return false; };
    // Until a feature registers its page, its locations show the not-found
    // page (inside the shell for shell locations, so the rail and menus stay
    // at hand); "Go home" never leads back to the page it is on. Going home
    // leaves onboarding, so it ends a rehearsal that led here.
    const auto goHomeFrom = [navigation](const QString& from) {
        OnboardingFlow::instance().endRehearsal();
        if (Router* router = appRouter())
            router->go(notFoundHomeFor(from, RoleBasedNavigation::getHomeRouteSync(navigation()),
                RoleBasedNavigation::homeForBreakpoint(navigation())));
    };
    routeContext.unbuiltShellPage = [goHomeFrom](const RouteState& state) {
        const QString from = state.location;
        return NotFoundPage::inShell(from, [goHomeFrom, from] { goHomeFrom(from); });
    };
    routeContext.unbuiltRootPage = [goHomeFrom](const RouteState& state) -> QWidget* {
        const QString from = state.location;
        return new NotFoundPage(from, [goHomeFrom, from] { goHomeFrom(from); });
    };
    AppRouteSet routes = buildAppRoutes(routeContext);

    RouterOptions options;
    options.initialLocation = initialLocation();
    options.routes = std::move(routes.root);
    options.routes.push_back(Route::shell(
        shellNavigatorKey(),
        [](const RouteState&, RouterNavigator* navigator) { return new DesktopShellV2(navigator); },
        std::move(routes.shellChildren)));
    options.redirect = [navigation](const RouteState& state) {
        RedirectInput input { state.path, state.fullPath, authState().isAuthenticated(),
            authState().postAuthInProgress };
        return redirect_rule::evaluate(
            input, [&] { return RoleBasedNavigation::getHomeRouteSync(navigation()); },
            [](const QString& fullPath, bool signedIn) {
                runDetached(FileLogger::log(redirect_rule::signedOutLogLine(fullPath, signedIn)));
            });
    };
    options.errorBuilder = [goHomeFrom](const RouteState& state) -> QWidget* {
        const QString from = state.location;
        return new NotFoundPage(from, [goHomeFrom, from] { goHomeFrom(from); });
    };
    options.defaultTransition = {};
    // An onboarding rehearsal is walked past: the trail keeps the setup lab
    // it was started from as its last entry, so leaving the rehearsal for
    // the lab lands where the lab's own Back still leads to the page that
    // opened it.
    const auto rehearsing = [](const QString& location) {
        const QString path = route_location::split(location).path;
        const bool onboarding = path == u"/onboarding" || path.startsWith(u"/onboarding/");
        return onboarding && OnboardingFlow::instance().rehearsing();
    };
    options.trail = RouterTrail::Rules { &trailStartsAfreshAt, rehearsing };
    options.home = [navigation] { return RoleBasedNavigation::getHomeRouteSync(navigation()); };

    auto* router = new Router(std::move(options));
    router->setParent(frame);
    setAppRouter(router);
    // The page an action opens comes to the front, over the sheet it came from.
    closeOverlaysWhenThePageChanges(router);
    router->refreshOn(&authState(), &AuthState::changed);
    holderLayout->addWidget(router->rootNavigator());

    return { router, frame };
}

QString AppRouter::notFoundHomeFor(const QString& from, const QString& home, const QString& breakpointHome)
{
    const QString fromPath = route_location::split(from).path;
    // The role's home, else the width's, else the home page itself: the
    // first that is not the location that could not be shown.
    for (const QString& candidate : { home, breakpointHome }) {
        if (!candidate.isEmpty() && route_location::split(candidate).path != fromPath)
            return candidate;
    }
    return QStringLiteral("/unified-home");
}
