#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The closed set of subject categories; the wire value is the member's name.
enum class SubjectSpecCategory {
    PERSON,
    ORGANIZATION,
    PHENOMENON,
    EVENT,
    REGION,
    TOPIC,
    MEDIA_OUTLET,
    SELF,
    WORKFLOW,
    COHORT,
    AREA,
    OTHER,
};

namespace subject_category {
QString name(SubjectSpecCategory category);
// Upper-cased and compared with the names; nothing or no match gives OTHER.
SubjectSpecCategory fromString(const std::optional<QString>& value);
} // namespace subject_category

// Whether a proposed subject creates a new one or points at an existing one.
enum class SubjectProposalDisposition { create, matchExisting };

namespace subject_disposition {
// Lower-cased: "match-existing" and "matchexisting" give matchExisting;
// anything else, nothing included, gives create.
SubjectProposalDisposition fromWire(const std::optional<QString>& value);
} // namespace subject_disposition

// A subject that exists on the server.
struct Subject {
    QString id;
    QString name;
    QString category = QStringLiteral("OTHER"); // kept as sent
    std::optional<QString> canonicalId {};
    std::optional<Json> metadata {}; // an object
    QStringList aliases {};

    // "id" in its text form; "name", "category" and "canonicalId" must be
    // texts and "metadata" an object (else json::TypeError); "aliases" that
    // is not a list gives no aliases.
    static Subject fromJson(const Json& json);
    // All six keys in order, absent values as null.
    Json toJson() const;

    SubjectSpecCategory parsedCategory() const { return subject_category::fromString(category); }
};

// A subject the assistant proposes inside an approval.
struct SubjectSpec {
    QString name;
    QStringList aliases;
    SubjectSpecCategory category = SubjectSpecCategory::OTHER;
    Json metadata = Json::object();
    std::optional<QString> canonicalId;
    std::optional<QString> matchesExistingSubjectId;

    // "name" in its text form; "aliases" must be a list, "category",
    // "canonicalId" and "matchesExistingSubjectId" texts (else
    // json::TypeError); "metadata" that is not an object gives {}.
    static SubjectSpec fromJson(const Json& json);
    // "name", "aliases", "category", "metadata", then "canonicalId" and
    // "matchesExistingSubjectId" only when they have a value.
    Json toJson() const;

    SubjectSpec copyWith(std::optional<QString> newName = std::nullopt,
        std::optional<QStringList> newAliases = std::nullopt,
        std::optional<SubjectSpecCategory> newCategory = std::nullopt) const;
};
