#include "features/briefings/briefings_module.h"

FeatureModule briefingsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("briefings");
    return module;
}
