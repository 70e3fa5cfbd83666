#include "features/notes/notes_module.h"

FeatureModule notesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("notes");
    module.registerRoutes = [] {};
    return module;
}
