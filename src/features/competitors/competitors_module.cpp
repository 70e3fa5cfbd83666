#include "features/competitors/competitors_module.h"

FeatureModule competitorsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("competitors");
    module.registerRoutes = [] {};
    return module;
}
