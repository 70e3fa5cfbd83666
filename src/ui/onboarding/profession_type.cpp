#include "ui/onboarding/profession_type.h"

#include "data/onboarding/persona_catalog.h"

namespace onboarding {
QString resolveProfessionType(
    const std::optional<QString>& localRoleId, const std::optional<QString>& serverProfessionType)
{
    if (localRoleId) {
        if (const std::optional<PersonaRole> role = findRoleById(*localRoleId))
            return role->professionType;
    }
    if (serverProfessionType && !serverProfessionType->trimmed().isEmpty())
        return serverProfessionType->trimmed();
    return QStringLiteral("OTHER");
}
} // namespace onboarding
