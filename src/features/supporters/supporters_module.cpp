#include "features/supporters/supporters_module.h"

FeatureModule supportersModule()
{
    FeatureModule module;
    module.name = QStringLiteral("supporters");
    module.registerRoutes = [] {};
    return module;
}
