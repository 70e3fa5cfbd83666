#include "features/onboarding_discovery/onboarding_discovery_module.h"

FeatureModule onboardingDiscoveryModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_discovery");
    return module;
}
