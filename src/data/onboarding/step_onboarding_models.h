#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

// The older, step-based onboarding: the server publishes a configuration of
// steps (some with substeps), keeps a status per step while it works on
// them and reports a summary at the end; an interview step asks one
// question at a time. Immutable values read by fromJson and written back
// by toJson.
//
// Reading rules: a member read as text, whole number, truth value, list or
// map must have that kind when present (a number with a fraction is no
// whole number), else the read throws json::TypeError naming the member; a
// missing or null member takes its default. Lists of records take maps only.
// Timestamps are ISO-8601 texts (an unparsable text gives none), durations
// whole milliseconds.
namespace step_onboarding {

// Who performs a step. Read after upper-casing ("automated" counts);
// anything else gives manual. Written upper case.
enum class OnboardingStepType { manual, automated };
OnboardingStepType stepTypeFromWire(const Json* value);
QString wireName(OnboardingStepType type);

// The state of the whole onboarding. Read after upper-casing; anything else
// gives notStarted.
enum class OnboardingState { notStarted, inProgress, completed, failed };
OnboardingState onboardingStateFromWire(const QString& text);
QString wireName(OnboardingState state);
// "OnboardingState.inProgress", as the log lines print a state.
QString logName(OnboardingState state);

// The state of one step. Read after upper-casing; anything else gives
// pending.
enum class OnboardingStepState { pending, inProgress, completed, failed, skipped };
OnboardingStepState stepStateFromWire(const QString& text);
QString wireName(OnboardingStepState state);

// How the leader answers an interview question; the wire values compare
// exactly (no change of case); anything else gives text.
enum class QAAnswerType { singleSelect, multiSelect, oauth, fileUpload, text };
QAAnswerType answerTypeFromWire(const QString& text);
QString wireName(QAAnswerType type);

struct OnboardingSubstep {
    QString id;
    QString parentStepId;
    qint64 order = 0;
    QString title;
    std::optional<QString> description;

    static OnboardingSubstep fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const OnboardingSubstep&) const = default;
};

// One configured step (unrelated to the vertical catalogue's step).
struct OnboardingStep {
    QString id; // the key of its status in OnboardingStatus
    qint64 order = 0;
    QString title;
    std::optional<QString> description;
    std::optional<QString> icon;
    OnboardingStepType type = OnboardingStepType::manual;
    QStringList dependsOn;
    bool requiresUserInput = false;
    bool canSkip = false;
    bool hasSubsteps = false;
    QList<OnboardingSubstep> substeps;

    static OnboardingStep fromJson(const Json& json);
    // All eleven keys.
    Json toJson() const;
    bool operator==(const OnboardingStep&) const = default;
};

struct OnboardingConfig {
    QString version = QStringLiteral("1.0.0");
    QList<OnboardingStep> steps; // server order

    static OnboardingConfig fromJson(const Json& json);
    Json toJson() const;
    // A copy of the steps sorted by `order`, smallest first.
    QList<OnboardingStep> sortedSteps() const;
    // The first step with that id.
    std::optional<OnboardingStep> getStepById(const QString& id) const;
    bool operator==(const OnboardingConfig&) const = default;
};

// A substep's status, from the older nested substep objects only.
struct SubstepStatus {
    QString id; // the key under which it arrived
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> title;
    std::optional<QString> error;
    bool operator==(const SubstepStatus&) const = default;
};

struct StepStatus {
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> message;
    std::optional<QString> error;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
    QList<SubstepStatus> substeps; // never written by toJson

    static StepStatus fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const StepStatus&) const = default;
};

struct OnboardingStatus {
    std::optional<QString> userId;
    OnboardingState overallStatus = OnboardingState::notStarted;
    // Step id to status, in the order they arrived.
    QList<std::pair<QString, StepStatus>> stepStatuses;
    std::optional<QString> currentStepId;

    // Reads a second `data` level when the server nested it twice; takes
    // text step states, the older flat status fields and the older nested
    // substeps (see the .cpp).
    static OnboardingStatus fromJson(const Json& json);
    Json toJson() const;
    // The step's status, or a pending one with nothing else.
    StepStatus getStepStatus(const QString& stepId) const;
    // Step statuses that are completed or skipped.
    int completedCount() const;
    bool hasInProgressStep() const;
    bool operator==(const OnboardingStatus&) const = default;
};

struct OnboardingStepSummary {
    QString stepId; // `stepId`, else `id`
    QString title;
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> message;
    std::optional<std::chrono::milliseconds> duration; // `durationMs`

    static OnboardingStepSummary fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const OnboardingStepSummary&) const = default;
};

struct SupporterCardSummary {
    QString cardId;
    QString supportLink;
    std::optional<QString> qrCodeDataUrl;

    static SupporterCardSummary fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const SupporterCardSummary&) const = default;
};

struct OnboardingSummary {
    QList<OnboardingStepSummary> steps;
    // Missing counts are counted from the steps.
    qint64 completedCount = 0;
    qint64 skippedCount = 0;
    qint64 failedCount = 0;
    qint64 totalCount = 0;
    std::optional<std::chrono::milliseconds> totalDuration; // `totalDurationMs`
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
    std::optional<SupporterCardSummary> supporterCard;

    // Unwraps `data` as OnboardingStatus does.
    static OnboardingSummary fromJson(const Json& json);
    // All nine keys; durations as whole milliseconds or null.
    Json toJson() const;
    // "45s", "2m 5s"; empty without a duration.
    QString formattedDuration() const;
    bool operator==(const OnboardingSummary&) const = default;
};

// The next interview question, or the end of the interview (`done` exactly
// true), which carries a summary and the extracted data and no question.
struct QANextResponse {
    bool done = false;
    std::optional<QString> summary;
    std::optional<Json> extractedData; // a map
    std::optional<QString> question;
    QAAnswerType answerType = QAAnswerType::text;
    std::optional<QStringList> options; // each entry turned into text
    bool allowFreeText = true;
    std::optional<QString> requiredConnection;

    static QANextResponse fromJson(const Json& json);
    bool operator==(const QANextResponse&) const = default;
};

} // namespace step_onboarding
