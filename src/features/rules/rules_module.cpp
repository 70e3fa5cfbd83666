#include "features/rules/rules_module.h"

FeatureModule rulesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("rules");
    return module;
}
