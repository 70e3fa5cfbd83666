#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One person on the leader's team as the team endpoints return it.
struct TeamMember {
    QString id;
    QString userId;
    QString name;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> avatar;
    std::optional<QString> introduction;
    std::optional<QString> responsibilities;
    std::optional<Json> smLinks; // an object
    std::optional<Json> languages; // a list, kept as sent
    QString onboardingStatus = QStringLiteral("PENDING");
    std::optional<QString> twitterId;
    QString role = QStringLiteral("MEMBER");
    bool isPrimary = false;
    std::optional<QDateTime> joinedAt;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;

    // Missing or null keys give the defaults (creation and update times: now,
    // local). A text key of another type, "smLinks" not an object,
    // "languages" not a list, "isPrimary" not a boolean or a date that is
    // not ISO-8601 throws json::TypeError.
    static TeamMember fromJson(const Json& json);
    // All 18 keys in field order; absent values as null.
    Json toJson() const;
};
