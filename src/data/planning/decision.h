#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A standing rule: whenever the condition holds, the assistant carries out
// the actions, within the scope written as scope tags ("boundTo").
enum class DecisionStatus { ACTIVE, PAUSED, COMPLETED, ARCHIVED };
enum class DecisionPriority { LOW, MEDIUM, HIGH, CRITICAL }; // lowest first
enum class DecisionOrigin { relevancePrompt, tolmenAuthoring, manual, migration };
enum class DecisionExecutionType { conversation, draft };

namespace decision_enums {
// Each upper-cases the text; no text or an unknown word gives the fallback
// (ACTIVE, MEDIUM, manual, conversation). "URGENT" reads as CRITICAL.
DecisionStatus statusFromString(const std::optional<QString>& text);
DecisionPriority priorityFromString(const std::optional<QString>& text);
DecisionOrigin originFromString(const std::optional<QString>& text);
DecisionExecutionType executionTypeFromString(const std::optional<QString>& text);
QString name(DecisionStatus status); // "PAUSED"
QString name(DecisionPriority priority); // "CRITICAL"
QString wire(DecisionOrigin origin); // "TOLMEN_AUTHORING"
} // namespace decision_enums

// One structured action of a rule.
struct DecisionAction {
    std::optional<QString> id; // none for an action the leader just added
    QString prose;
    int relevanceScore = 5; // 1 to 10
    int sortOrder = 0;
    std::optional<bool> requiresApproval; // unset reads like true on the rule pages

    // "prose" trimmed; "relevanceScore" a number (truncated) or an integer
    // text, else 5, clamped to 1..10; "sortOrder" a number, else 0.
    static DecisionAction fromJson(const Json& json);
    // "id" (when set), "prose", "relevanceScore", "sortOrder",
    // "requiresApproval" (when set).
    Json toJson() const;
    bool operator==(const DecisionAction&) const = default;
};
// Its members move as bytes, so lists shift actions without moving each one.
Q_DECLARE_TYPEINFO(DecisionAction, Q_RELOCATABLE_TYPE);

// One past firing of a rule. Read only.
struct DecisionExecution {
    DecisionExecutionType type = DecisionExecutionType::conversation;
    QString summary;
    QString status;
    QDateTime createdAt; // the time of reading when missing or unreadable

    static DecisionExecution fromJson(const Json& json);
};

// The copy-with of a rule: the three fields the detail page saves in place.
struct DecisionChanges {
    std::optional<QList<DecisionAction>> actions {};
    std::optional<bool> alertsOperator {};
    std::optional<int> relevanceScore {};
};

struct Decision {
    QString id;
    QString userId;
    QString condition;
    QString action;
    QString description;
    DecisionStatus status = DecisionStatus::ACTIVE;
    DecisionPriority priority = DecisionPriority::MEDIUM;
    int relevanceScore = 5; // stored as received; pages clamp for display
    int triggerCount = 0;
    std::optional<QDateTime> lastTriggeredAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    QList<DecisionAction> actions; // ascending by sort order
    bool alertsOperator = true;
    DecisionOrigin origin = DecisionOrigin::manual;
    QStringList boundTo;

    // Missing times take the time of reading; "relevanceScore" and
    // "triggerCount" must be integers and "boundTo" a list of texts (else
    // json::TypeError). Non-object actions are skipped.
    static Decision fromJson(const Json& json);
    // "id", "userId", "condition", "action", "description", "status",
    // "priority", "triggerCount", "lastTriggeredAt", "createdAt",
    // "updatedAt", "deletedAt", "actions", "origin", "boundTo". The floor
    // and the reach-me switch are not written.
    Json toJson() const;
    Decision copyWith(const DecisionChanges& changes) const;

    // The text itself up to 80 characters, else its first 80 and "...".
    QString conditionPreview() const;
    QString actionPreview() const;
};
