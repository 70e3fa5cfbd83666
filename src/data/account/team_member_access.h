#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// A teammate's access entry as the team pages read it (POST
// "/teams/members/batch").
struct TeamMemberAccess {
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    // The teammate's flags by wire key; nothing when missing or not an object.
    std::optional<Json> permissions;

    static TeamMemberAccess fromJson(const Json& value);

    // True only when `permissions` holds the JSON literal true under `key`.
    bool hasPermission(const QString& key) const;
    // The trimmed name, else the trimmed e-mail address, else
    // "Unnamed teammate".
    QString displayName() const;
};
