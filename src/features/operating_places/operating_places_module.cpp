#include "features/operating_places/operating_places_module.h"

FeatureModule operatingPlacesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("operating_places");
    module.registerRoutes = [] {};
    return module;
}
