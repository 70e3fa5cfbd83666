#include "features/documents/documents_module.h"

FeatureModule documentsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("documents");
    return module;
}
