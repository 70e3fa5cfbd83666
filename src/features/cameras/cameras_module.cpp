#include "features/cameras/cameras_module.h"

FeatureModule camerasModule()
{
    FeatureModule module;
    module.name = QStringLiteral("cameras");
    return module;
}
