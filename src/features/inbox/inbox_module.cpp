#include "features/inbox/inbox_module.h"

#include "features/inbox/content_page.h"
#include "features/inbox/inbox_pages.h"
#include "features/inbox/system_alerts_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule inboxModule()
{
    FeatureModule module;
    module.name = QStringLiteral("inbox");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/emails"), [](const RouteState&) -> QWidget* { return new EmailsPage; });
        RouteRegistry::setPage(QStringLiteral("/emails/:threadKey"), [](const RouteState& state) -> QWidget* {
            return new EmailThreadPage(state.pathParameter(QStringLiteral("threadKey")));
        });
        RouteRegistry::setPage(QStringLiteral("/notifications"),
            [](const RouteState&) -> QWidget* { return new NotificationsPage; });
        RouteRegistry::setPage(
            QStringLiteral("/content"), [](const RouteState&) -> QWidget* { return new ContentPage; });
        RouteRegistry::setPage(QStringLiteral("/system-alerts"),
            [](const RouteState&) -> QWidget* { return new SystemAlertsPage; });
    };
    return module;
}
