#include "features/onboarding/persona_lookup.h"

std::optional<PersonaRole> findRoleById(const QString&)
{
    return std::nullopt;
}
