#include "features/reports/reports_module.h"

#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule reportsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("reports");
    module.registerRoutes = [] {};
    return module;
}
