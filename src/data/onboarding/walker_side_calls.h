#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reply types of the walker's side calls (OnboardingWalkerApi) and the
// two lists read from a beat's substep configuration. A key present with a
// value of another kind fails the read unless its comment says otherwise;
// lists of objects skip elements that are no object.

// One connection recommended for a persona.
struct PersonaConnectionEntry {
    QString provider;
    bool recommended = false;
    std::optional<QString> rationale;
    // The text "required", or an object naming a group; any other kind is
    // no requirement (never fails).
    std::optional<QString> requirementText;
    std::optional<Json> requirementObject;
    std::optional<QString> displayName; // blank counts as none

    bool isRequired() const { return requirementText && *requirementText == u"required"; }
    // The requirement's "atLeastOneOf" when it is an object holding a text.
    std::optional<QString> atLeastOneOfGroup() const;

    static PersonaConnectionEntry fromJson(const Json& object);
};

// A connection the chosen goals still need (the conditional-connect beat's
// configuration "gaps").
struct ConditionalConnectionGap {
    QString provider;
    QStringList achievementTypes; // elements that are no text dropped
    QString rationale;
    QString mode = QStringLiteral("native"); // or "assisted"
    std::optional<QString> category;
    std::optional<QString> satisfyGroup;
    bool requested = false;
    std::optional<QString> displayName; // blank counts as none

    bool isAssisted() const { return mode == u"assisted"; }

    static ConditionalConnectionGap fromJson(const Json& object);
};

struct LinkedInCompanyOption {
    QString slug;
    QString displayName;
    bool isCompany = false;
    std::optional<QString> logoUrl;

    static LinkedInCompanyOption fromJson(const Json& object);
};

// The LinkedIn pages the leader administers.
struct LinkedInCompanyAnchor {
    bool needsSelection = false;
    QList<LinkedInCompanyOption> options;
    std::optional<QString> target; // the slug chosen now

    static LinkedInCompanyAnchor fromJson(const Json& object);
};

// How far learning from one connected source has come.
struct IngestionConnectorStatus {
    QString connector;
    QString state = QStringLiteral("not_started");
    QString label;

    bool isActive() const { return state == u"queued" || state == u"learning"; }
    bool isDone() const { return state == u"done"; }

    static IngestionConnectorStatus fromJson(const Json& object);
};

struct IdentityHintHandle {
    QString platform;
    QString handle;

    static IdentityHintHandle fromJson(const Json& object);
};

// What the server already guesses about the leader.
struct IdentityHint {
    std::optional<QString> name;
    QList<IdentityHintHandle> handles;
    std::optional<QString> website;
    std::optional<QString> roleLabel;

    bool isEmpty() const { return !name && handles.isEmpty() && !website && !roleLabel; }

    static IdentityHint fromJson(const Json& object);
};

// One research piece of a persona; `id` is required.
struct ResearchSubstepEntry {
    QString id;
    QString title;
    std::optional<QString> description;

    static ResearchSubstepEntry fromJson(const Json& object);
};

// One proposed achievement (the achievement-proposal beat's configuration
// "proposals").
struct AchievementProposalEntry {
    QString title;
    QString type;
    double confidence = 0.0; // clamped to 0..1; anything but a number gives 0
    QString rationale;

    static AchievementProposalEntry fromJson(const Json& object);
};
