#include "features/playbooks/playbooks_module.h"

FeatureModule playbooksModule()
{
    FeatureModule module;
    module.name = QStringLiteral("playbooks");
    module.registerRoutes = [] {};
    return module;
}
