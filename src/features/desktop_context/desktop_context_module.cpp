#include "features/desktop_context/desktop_context_module.h"

#include "account_state/account_scope.h"
#include "data/desktop_context/desktop_context_service.h"
#include "features/desktop_context/desktop_context_engine.h"
#include "features/desktop_context/desktop_context_settings_page.h"
#include "features/desktop_context/desktop_context_status_chip.h"
#include "features/desktop_context/desktop_context_status_pill.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "shell/shell_slots.h"

FeatureModule desktopContextModule()
{
    FeatureModule module;
    module.name = QStringLiteral("desktop_context");
    module.registerRoutes = [] {
        // Declared with a redirect to "/settings": nothing opens the page in
        // this build.
        RouteRegistry::setPage(QStringLiteral("/settings/screen-awareness"),
            [](const RouteState&) -> QWidget* { return new DesktopContextSettingsPage; });
        // The chips hide themselves while the engine is unavailable.
        ShellSlots::instance().statusChip = [] { return new DesktopContextStatusChip(false); };
        ShellSlots::instance().compactStatusChip
            = [](QWidget* parent) -> QWidget* { return new DesktopContextStatusChip(true, {}, parent); };
        ShellSlots::instance().floatingStatusPill = [] { return new DesktopContextStatusPill; };
        ShellSlots::instance().floatingStatusPillShadow = DesktopContextStatusPill::shadowMargin;
    };
    module.registerAccountScope = [] {
        desktopContextEngine();
        // Sign-out and team switch: capture off, the queued screen text gone.
        AccountScope::addReset(QStringLiteral("desktop context"), AccountScope::Binding::team, [] {
            if (DesktopContextService* engine = DesktopContextService::instance())
                engine->endForAccount();
        });
    };
    return module;
}
