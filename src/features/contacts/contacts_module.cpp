#include "features/contacts/contacts_module.h"

FeatureModule contactsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("contacts");
    return module;
}
