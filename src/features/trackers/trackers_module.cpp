#include "features/trackers/trackers_module.h"

FeatureModule trackersModule()
{
    FeatureModule module;
    module.name = QStringLiteral("trackers");
    module.registerRoutes = [] {};
    return module;
}
