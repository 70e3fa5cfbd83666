#pragma once

#include <QString>

#include <optional>

namespace onboarding {
// The profession type research and connect ask with: the persona picked on
// this device (its "role" looked up in the catalogue), else the server's
// profile value when it is set, else "OTHER". The device's pick is reset by
// the flow choice page, so the server's value is the fallback.
QString resolveProfessionType(
    const std::optional<QString>& localRoleId, const std::optional<QString>& serverProfessionType);
} // namespace onboarding
