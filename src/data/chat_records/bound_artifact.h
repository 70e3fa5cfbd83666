#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How a file came into a conversation.
enum class BoundArtifactRole { created, derived, referenced };

template<> struct WireNames<BoundArtifactRole> {
    static constexpr std::array names = { "CREATED", "DERIVED", "REFERENCED" };
};

// A file the assistant produced, derived or referred to in a conversation.
// Two bound artifacts are equal when their `artifactId`s are.
struct BoundArtifact {
    QString artifactId = {};
    QString kind = {};
    QString fileName = {};
    std::optional<QString> summary = {};
    BoundArtifactRole role = BoundArtifactRole::referenced;
    std::optional<QString> downloadUrl = {}; // often a signed link that expires
    std::optional<QString> refreshUrl = {};
    std::optional<QDateTime> boundAt = {};
    std::optional<QString> parentArtifactId = {};
    std::optional<QString> fingerprint = {};

    // "artifactId" falls back to "id", "downloadUrl" to "url"; the role is
    // read ignoring case (anything unknown is `referenced`); an unreadable
    // "boundAt" is absent. Other wrong types throw json::TypeError.
    static BoundArtifact fromJson(const Json& json);
    Json toJson() const;

    friend bool operator==(const BoundArtifact& a, const BoundArtifact& b)
    {
        return a.artifactId == b.artifactId;
    }
};
