#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How well an input stream's data supports a rule.
enum class SufficiencyRating { sufficient, marginal, insufficient, unknown };

template<> struct WireNames<SufficiencyRating> {
    static constexpr std::array names = { "sufficient", "marginal", "insufficient", "unknown" };
};

namespace sufficiency_rating {
// `unknown` for none and any other text.
SufficiencyRating fromWire(const std::optional<QString>& text);
} // namespace sufficiency_rating

struct SufficiencyAssessment {
    SufficiencyRating rating = SufficiencyRating::unknown;
    QString note;
    static SufficiencyAssessment fromJson(const Json& json);
};

// How often a rule runs: as asked for, and the interval actually granted.
struct ManifestCadence {
    QString requested;
    qint64 clampedMinutes = 0;
    static ManifestCadence fromJson(const Json& json);
};

// One thing a rule does, in prose.
struct ProposedActionManifest {
    QString prose; // trimmed, never empty
    std::optional<qint64> relevanceScore; // 1..10

    // Nothing without a non-blank `prose`. The score is lenient: a number
    // keeps its integer part, a text is parsed as a whole number, anything
    // else is absent; a present score is clamped into 1..10.
    static std::optional<ProposedActionManifest> fromJson(const Json& json);
};

// A subject the strategy would start watching.
struct ProposedSubjectManifest {
    QString proposalId;
    QString proposedName;
    QString category;
    std::optional<QString> relationship;
    std::optional<QString> reasoning;
    std::optional<Json> identifiers; // a map when present

    static std::optional<ProposedSubjectManifest> fromJson(const Json& json);
};

// A standing rule the strategy would create.
struct ProposedDecisionManifest {
    ManifestCadence cadence;
    std::optional<QString> reasoning;
    std::optional<QStringList> boundTo; // absent when no text member
    QList<ProposedActionManifest> actions;

    // Nothing without `proposalId`, `name` or `templateKey` (checked, not kept).
    static std::optional<ProposedDecisionManifest> fromJson(const Json& json);
};

// A scheduled check-in the strategy would create.
struct SpawnedRoutineManifest {
    QString routineType;
    QString description;
    QString cadence;
    static std::optional<SpawnedRoutineManifest> fromJson(const Json& json);
};

// Checked when a draft is read, not kept by it.
struct AutoProvisionedInputStreamManifest {
    QString derivedFromDecisionProposalId; // or the older mandate key
    QString provider;
    QString observationKind;
    qint64 cadenceMinutes = 0;
    SufficiencyAssessment sufficiency;
    static std::optional<AutoProvisionedInputStreamManifest> fromJson(const Json& json);
};

struct ProposedPlaybookAttachmentManifest {
    std::optional<QString> title;
    static std::optional<ProposedPlaybookAttachmentManifest> fromJson(const Json& json);
};

struct SufficiencyHistogram {
    qint64 sufficient = 0;
    qint64 marginal = 0;
    qint64 insufficient = 0;
    qint64 unknown = 0;
    static SufficiencyHistogram fromJson(const Json& json);
};

struct ManifestSummary {
    qint64 totalStreams = 0;
    SufficiencyHistogram sufficiencyHistogram;
    static ManifestSummary fromJson(const Json& json);
};

// The payload of a "strategy-draft-v1" interrupt: what the strategy would
// set up. Read only.
struct StrategyDraftPayloadV1 {
    QString narrative;
    std::optional<QString> goalSummary;
    QList<ProposedSubjectManifest> subjects;
    QList<ProposedDecisionManifest> decisions;
    QList<SpawnedRoutineManifest> routines;

    // Nothing without `narrative` or `conversationId`. The decisions come from
    // `decisions`, or from `mandates` when `decisions` is missing.
    static std::optional<StrategyDraftPayloadV1> fromJson(const Json& json);
};
