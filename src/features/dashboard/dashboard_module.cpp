#include "features/dashboard/dashboard_module.h"

#include "features/dashboard/ccc_page.h"
#include "features/dashboard/dashboard_page.h"
#include "features/dashboard/layout_detail_page.h"
#include "features/dashboard/mobile_home_page.h"
#include "features/dashboard/unified_home_frame.h"
#include "navigation/route_registry.h"
#include "ui/kit/page_width_band.h"

FeatureModule dashboardModule()
{
    FeatureModule module;
    module.name = QStringLiteral("dashboard");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/dashboard"), [](const RouteState&) { return new DashboardPage; });
        // The same dashboard for a scope, inside the page-width band.
        RouteRegistry::setPage(QStringLiteral("/scope"),
            [](const RouteState&) -> QWidget* { return new PageWidthBand(new DashboardPage); });
        RouteRegistry::setPage(QStringLiteral("/insight/:layoutId"), [](const RouteState& route) {
            const auto query = [&route](const char* key) -> std::optional<QString> {
                const QString value = route.queryParameters.value(QString::fromLatin1(key));
                return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
            };
            return new LayoutDetailPage(
                route.pathParameters.value(QStringLiteral("layoutId")), query("subjectId"), query("title"));
        });
        RouteRegistry::setPage(
            QStringLiteral("/unified-home/ccc"), [](const RouteState&) { return new CCCPage; });
    };
    return module;
}

QWidget* buildNarrowUnifiedHomePage(const RouteState& route)
{
    // Narrow windows are sent from "/dashboard" to the unified home: it pages
    // through the same tiles one card at a time, or shows the conversation of
    // "conversationId".
    UnifiedHomeServices services;
    services.buildHome = [route](const SessionContext& session) {
        return new MobileHomePage(MobileHomeInputs::fromRoute(route, !session.memberships().isEmpty()));
    };
    return new UnifiedHomeFrame(std::move(services));
}
