#pragma once

#include "base/field_edit.h"
#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class GoalStatus { pending, active, offPace, onPace, achieved, abandoned };
enum class GoalHorizonKind { window, ongoing, lifespanOfAnchor };
enum class GoalTargetKind { numeric, qualitative };
enum class GoalMetricDirection { higherIsBetter, lowerIsBetter };

// Goal words travel as lower-case snake words; reading also takes the
// hyphenated forms and ignores case. Unknown words fall back (pending,
// ongoing, numeric, higherIsBetter).
namespace goal_enums {
GoalStatus statusFromWire(const std::optional<QString>& text);
GoalHorizonKind horizonFromWire(const std::optional<QString>& text);
GoalTargetKind targetKindFromWire(const std::optional<QString>& text);
GoalMetricDirection directionFromWire(const std::optional<QString>& text);
QString wire(GoalStatus status); // "off_pace"
QString wire(GoalHorizonKind kind); // "lifespan_of_anchor"
QString wire(GoalTargetKind kind);
QString wire(GoalMetricDirection direction); // "higher_is_better"
} // namespace goal_enums

// An outcome the leader declared, with the server's projection of progress.
struct Goal {
    QString id;
    QString userId;
    QString anchorSubjectId;
    std::optional<QString> anchorSubjectName;
    QStringList touches;
    std::optional<QString> parentGoalId;
    QString name;
    QString metricName;
    std::optional<QString> metricUnit;
    GoalMetricDirection metricDirection = GoalMetricDirection::higherIsBetter;
    GoalTargetKind targetKind = GoalTargetKind::numeric;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription;
    GoalHorizonKind horizonKind = GoalHorizonKind::ongoing;
    std::optional<QDateTime> horizonStart;
    std::optional<QDateTime> horizonEnd;
    std::optional<QString> derivationRaw;
    GoalStatus status = GoalStatus::pending;
    std::optional<double> currentValue;
    std::optional<double> projectedAttainment; // 0 to 1
    std::optional<QString> attainmentRationale;
    std::optional<QDateTime> lastAttainmentAt;
    std::optional<QDateTime> lastTransitionAt;
    QDateTime authoredAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;

    // Ids in their text form; the other texts must be texts, numbers
    // numbers and "touches" a list (else json::TypeError). Dates are read
    // leniently (a bad one gives none, or now for the two stamps).
    static Goal fromJson(const Json& json);
    // All 26 keys in declaration order; unset optional values are left out.
    Json toJson() const;

    // "Lifespan of anchor", "Ongoing", "5 Mar 2026 → 31 Mar 2026" or "Window".
    QString horizonLabel() const;
    // "target 200000 USD", "target 2.50", "—", "target outcome: ...".
    QString targetLabel() const;
};

// Goals per status beside a page of goals.
struct GoalStatusCounts {
    qint64 pending = 0;
    qint64 active = 0;
    qint64 onPace = 0;
    qint64 offPace = 0;
    qint64 achieved = 0;

    // None for anything but an object; counts must be numbers.
    static std::optional<GoalStatusCounts> fromJson(const Json& json);
};

// A ready-made goal of the goal library.
struct GoalLibraryEntry {
    QString tag;
    QString title;
    QString summary;
    QString category;
    QString metricLabel;
    QString targetHint;
    QString intent;

    static GoalLibraryEntry fromJson(const Json& json);
};

// The leader's edits of a proposed goal. The optional fields can be
// cleared: a cleared unit or target is not sent again.
struct GoalSpecChanges {
    std::optional<QString> name {};
    std::optional<QString> metricName {};
    FieldEdit<QString> metricUnit {};
    std::optional<GoalMetricDirection> metricDirection {};
    std::optional<GoalTargetKind> targetKind {};
    FieldEdit<double> targetValue {};
    FieldEdit<QString> targetDescription {};
    std::optional<GoalHorizonKind> horizonKind {};
};

// A goal the assistant proposes.
struct GoalSpec {
    QString name;
    QString anchorSubjectId;
    QStringList touches;
    std::optional<QString> parentGoalId;
    QString metricName;
    std::optional<QString> metricUnit;
    GoalMetricDirection metricDirection = GoalMetricDirection::higherIsBetter;
    GoalTargetKind targetKind = GoalTargetKind::numeric;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription;
    GoalHorizonKind horizonKind = GoalHorizonKind::ongoing;
    std::optional<QDateTime> horizonStart;
    std::optional<QDateTime> horizonEnd;
    std::optional<QString> derivationRaw;
    std::optional<Json> derivation; // an object
    std::optional<QString> updatesGoalId;

    static GoalSpec fromJson(const Json& json);
    // Optional keys only when set; the unit and the target description also
    // not when empty; "derivation" always (an empty object when none).
    Json toJson() const;
    GoalSpec copyWith(const GoalSpecChanges& changes) const;
};

struct GoalProposalAmbiguity {
    QString question;
};

struct GoalSubjectToCreate {
    QString kind;
    QString name;
};

struct GoalSourceToDiscover {
    QString intent;
    std::optional<QString> streamId;
};

// A proposed goal with its open questions and prerequisites.
struct GoalProposal {
    GoalSpec proposal;
    QList<GoalProposalAmbiguity> ambiguities;
    QList<GoalSubjectToCreate> subjectsToCreate;
    QList<GoalSourceToDiscover> sourceAdaptersToDiscover;
    std::optional<QString> reasoning;
    std::optional<QString> treeId;

    // "proposal", "ambiguities", "prerequisites" {"subjects_to_create",
    // "source_adapters_to_discover"}, "reasoning", "tree_id".
    static GoalProposal fromJson(const Json& json);
    bool hasPrerequisites() const;
};
