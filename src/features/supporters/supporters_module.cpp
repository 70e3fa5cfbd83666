#include "features/supporters/supporters_module.h"

#include "auth/navigation_context.h"
#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "base/after_frame.h"
#include "features/supporters/supporters_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

#include <chrono>

using namespace std::chrono_literals;

std::optional<QString> supportersRoutePermission(const QString& route)
{
    if (route == QLatin1String("/my-supporters"))
        return QStringLiteral("supporters_view");
    if (route == QLatin1String("/my-vesk-card") || route == QLatin1String("/my-leaders"))
        return QStringLiteral("leader_support_view");
    if (route == QLatin1String("/associates"))
        return QStringLiteral("team_view");
    return std::nullopt;
}

namespace {

// The page of `route` when the acting member may see it; otherwise an empty
// page that goes home after its first frame with "Access denied", as the
// shell's guarded routes do (the server refuses the calls as well).
QWidget* guarded(const QString& route, const std::function<QWidget*()>& make)
{
    const std::optional<QString> key = supportersRoutePermission(route);
    if (!key || PermissionUtils::hasPermission(*key))
        return make();
    auto* page = new QWidget;
    const QString message = QStringLiteral("You don't have permission to access ")
        + PermissionUtils::getPermissionDisplayName(*key).toLower();
    afterFrame(page, [page, message] {
        const NavigationContext context = NavigationContext::forWidget(page);
        context.warn(QStringLiteral("Access denied"), message, 3s);
        context.navigate(RoleBasedNavigation::getHomeRouteSync(context));
    });
    return page;
}

} // namespace

FeatureModule supportersModule()
{
    FeatureModule module;
    module.name = QStringLiteral("supporters");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/associates"), [](const RouteState&) -> QWidget* {
            return guarded(QStringLiteral("/associates"), [] { return new AssociatesPage; });
        });
        RouteRegistry::setPage(QStringLiteral("/my-supporters"), [](const RouteState&) -> QWidget* {
            return guarded(QStringLiteral("/my-supporters"), [] { return new MySupportersPage; });
        });
        RouteRegistry::setPage(QStringLiteral("/my-vesk-card"), [](const RouteState&) -> QWidget* {
            return guarded(QStringLiteral("/my-vesk-card"), [] { return new MyVeskCardPage; });
        });
        RouteRegistry::setPage(QStringLiteral("/my-leaders"), [](const RouteState&) -> QWidget* {
            return guarded(QStringLiteral("/my-leaders"), [] { return new MyLeadersPage; });
        });
        RouteRegistry::setPage(QStringLiteral("/support/enter"),
            [](const RouteState&) -> QWidget* { return new SupportUrlEntryPage; });
        for (const char* pattern : { "/support-join/:cardId", "/support/join/:cardId" }) {
            RouteRegistry::setPage(QString::fromLatin1(pattern), [](const RouteState& state) -> QWidget* {
                return new SupportJoinPage(state.pathParameter(QStringLiteral("cardId")));
            });
        }
    };
    return module;
}
