#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

enum class SequenceStatus { active, paused, archived, unknown };
enum class EnrollmentStatus { active, waiting, paused, replied, completed, stopped, unknown };
enum class SequenceStepEventType { drafted, sent, failed, stopped, unknown };

namespace sequence_enums {
// Upper-cased (the step event lower-cased) and matched exactly; anything
// else gives unknown.
SequenceStatus statusFromWire(const std::optional<QString>& text);
EnrollmentStatus enrollmentStatusFromWire(const std::optional<QString>& text);
SequenceStepEventType stepEventFromWire(const std::optional<QString>& text);
// "PAUSED"; unknown has no wire value (empty).
QString wire(SequenceStatus status);
QString wire(EnrollmentStatus status);
QString label(SequenceStatus status); // "Active", "Unknown"
} // namespace sequence_enums

struct SequenceStep {
    qint64 order = 0;
    qint64 offsetMinutes = 0;
    std::optional<QString> brief;
    static SequenceStep fromJson(const Json& json);
};

// How many enrolled people stand in each lane.
struct SequenceLaneCounts {
    qint64 running = 0;
    qint64 waitingOnYou = 0;
    qint64 stalled = 0;
    qint64 paused = 0;
    qint64 replied = 0;
    qint64 completed = 0;
    qint64 stopped = 0;
    static SequenceLaneCounts fromJson(const Json& json);
};

// A follow-up plan: ordered steps the assistant uses to nudge people.
struct Sequence {
    QString id;
    QString name = QStringLiteral("Untitled plan"); // as sent unless blank
    SequenceStatus status = SequenceStatus::unknown;
    std::optional<QString> description;
    QList<SequenceStep> steps; // ascending by order
    bool stopOnReply = true;
    std::optional<qint64> maxSteps;
    std::optional<qint64> enrollmentCount; // "_count" -> "enrollments"
    std::optional<SequenceLaneCounts> laneCounts;

    // Texts must be texts, numbers numbers, flags booleans (else
    // json::TypeError); lists and nested objects of the wrong kind give
    // their defaults.
    static Sequence fromJson(const Json& json);
    // The steps that will run: maxSteps when it is below the step count.
    qint64 effectiveStepCount() const;
};

// The message drafted for a person's current step.
struct SequenceDraft {
    qint64 stepOrder = 0;
    std::optional<QString> subject;
    std::optional<QString> body;
    std::optional<QString> pendingActionId;
    static SequenceDraft fromJson(const Json& json);
};

struct SequenceStepEvent {
    qint64 order = 0;
    SequenceStepEventType event = SequenceStepEventType::unknown;
    std::optional<QDateTime> at;
    std::optional<QString> subject;
    static SequenceStepEvent fromJson(const Json& json);
};

// One person on one plan.
struct SequenceEnrollment {
    QString id;
    EnrollmentStatus status = EnrollmentStatus::unknown;
    qint64 currentStep = 0; // position in the plan's sorted steps
    std::optional<QString> contactName;
    std::optional<QString> contactEmail;
    std::optional<QString> stage;
    std::optional<QDateTime> nextFireAt;
    std::optional<QDateTime> lastTouchAt;
    std::optional<QDateTime> waitingSince;
    std::optional<QDateTime> expectedBy;
    std::optional<QDateTime> stalledAt;
    std::optional<QString> waitingOn; // "reply" or "operator"
    std::optional<QString> lastErrorMessage;
    std::optional<SequenceDraft> currentDraft;
    QList<SequenceStepEvent> stepHistory;

    static SequenceEnrollment fromJson(const Json& json);

    QString displayContact() const; // name, else e-mail, else "Unnamed contact"
    bool hasSendError() const;
    bool isStalled() const;
    bool isReplyWait() const;
    bool isOperatorWait() const;
    // The last history entry per step order.
    QMap<qint64, SequenceStepEvent> stepHistoryByOrder() const;
};

// One ready-made plan of the library listing.
struct FollowUpPlanLibraryEntry {
    QString tag;
    QString title;
    QString summary;
    QString category;
    qint64 stepCount = 0;
    bool imported = false;

    static FollowUpPlanLibraryEntry fromJson(const Json& json);
    // A copy marked imported.
    FollowUpPlanLibraryEntry copyWith() const;
};

struct FollowUpPlanLibraryStep {
    qint64 order = 0;
    qint64 offsetMinutes = 0;
    std::optional<QString> brief;
    static FollowUpPlanLibraryStep fromJson(const Json& json);
};

struct FollowUpPlanLibraryDetail {
    QString title;
    QString summary;
    QString category;
    bool stopOnReply = true;
    QList<FollowUpPlanLibraryStep> steps; // ascending by order
    static FollowUpPlanLibraryDetail fromJson(const Json& json);
};

struct FollowUpPlanImportResult {
    std::optional<QString> sequenceId;
    bool created = false;
    static FollowUpPlanImportResult fromJson(const Json& json);
};
