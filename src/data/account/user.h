#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The signed-in user as the authentication host describes them. `id` and
// `email` are required; every other member may be absent.
struct User {
    QString id;
    QString email;
    std::optional<QString> name {};
    std::optional<QString> phone {};
    std::optional<QString> avatar {};
    std::optional<QString> role {}; // the system role; see isAdministrator()
    std::optional<QString> status {};
    std::optional<bool> emailVerified {};
    std::optional<bool> phoneVerified {};
    std::optional<QString> onboardingStatus {}; // "PENDING": not yet onboarded
    std::optional<QDateTime> createdAt {};
    std::optional<QDateTime> updatedAt {};

    // Throws json::TypeError when "id" or "email" is missing or not a text,
    // when a member has another JSON type, or when a date is not ISO-8601.
    static User fromJson(const Json& value);
    // The stored form: all twelve keys in order, absent members as null,
    // dates as ISO-8601 text. fromJson(toJson()) gives an equal record.
    Json toJson() const;

    // "ADMIN" or "DEBUG", compared in upper case: administrator-only views.
    bool isAdministrator() const;

    friend bool operator==(const User&, const User&) = default;
};
