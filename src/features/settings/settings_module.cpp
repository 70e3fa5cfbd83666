#include "features/settings/settings_module.h"

#include "features/settings/notifications_settings_page.h"
#include "features/settings/push_diagnostics_page.h"
#include "features/settings/settings_pages.h"
#include "features/settings/setup_hub.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule settingsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("settings");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/settings"), [](const RouteState&) -> QWidget* { return new SettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/theme"),
            [](const RouteState&) -> QWidget* { return new ThemeSettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/ai-and-your-data"),
            [](const RouteState&) -> QWidget* { return new AiDataSettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/privacy"),
            [](const RouteState&) -> QWidget* { return new PrivacySettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/notifications"),
            [](const RouteState&) -> QWidget* { return new NotificationsSettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/diagnostics"),
            [](const RouteState&) -> QWidget* { return new DiagnosticsSettingsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/diagnostics/copy"),
            [](const RouteState&) -> QWidget* { return new CopyIdsPage; });
        RouteRegistry::setPage(
            QStringLiteral("/setup-hub"), [](const RouteState&) -> QWidget* { return new MobileSetupPage; });
        RouteRegistry::setPage(QStringLiteral("/debug/fcm"),
            [](const RouteState&) -> QWidget* { return new PushDiagnosticsPage; });
    };
    return module;
}
