#include "features/business/business_module.h"

FeatureModule businessModule()
{
    FeatureModule module;
    module.name = QStringLiteral("business");
    module.registerRoutes = [] {};
    return module;
}
