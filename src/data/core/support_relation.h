#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The leader a supporter supports, as the supporter's list of leaders gives it.
struct SupportedLeader {
    QString name;
    QString email;
    std::optional<QString> avatar; // an image URL
    std::optional<QString> introduction;
};

// One support relation: the leader and when the support began.
struct SupportRelation {
    SupportedLeader leader;
    // Nothing when missing, null or not an ISO-8601 text.
    std::optional<QDateTime> createdAt;

    // "leader" must be a map with the texts "name" and "email" (missing,
    // null or of another type throws json::TypeError); "avatar" and
    // "introduction" are optional texts. "createdAt" is an optional text;
    // one that does not parse as ISO-8601 reads as missing.
    static SupportRelation fromJson(const Json& json);
};
