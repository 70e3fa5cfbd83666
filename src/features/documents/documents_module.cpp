#include "features/documents/documents_module.h"

#include "features/documents/format_editor_registry.h"

FeatureModule documentsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("documents");
    module.registerRoutes = [] { format_editor_registry::registerRoutes(); };
    return module;
}
