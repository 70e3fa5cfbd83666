#include "features/calendar/calendar_module.h"

#include "features/calendar/calendar_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule calendarModule()
{
    FeatureModule module;
    module.name = QStringLiteral("calendar");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/calendar"), [](const RouteState&) -> QWidget* { return new CalendarPage; });
    };
    return module;
}
