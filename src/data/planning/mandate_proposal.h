#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class MandateActionType { EMPTY_ACTION, NOTIFY, ALERT, DRAFT, EXECUTE, ESCALATE };
enum class MandateSpecPriority { LOW, MEDIUM, HIGH, URGENT }; // lowest first
enum class MandateProposalDisposition { create, update, extend };

namespace mandate_enums {
// Upper-cased and matched with the member names; else NOTIFY / MEDIUM
// ("CRITICAL" is no proposal priority).
MandateActionType actionTypeFromString(const std::optional<QString>& text);
MandateSpecPriority priorityFromString(const std::optional<QString>& text);
// Lower-cased: "update", "extend"; anything else gives create.
MandateProposalDisposition dispositionFromWire(const std::optional<QString>& text);
QString name(MandateActionType type);
QString name(MandateSpecPriority priority);
} // namespace mandate_enums

struct MandateSpecChanges {
    std::optional<QString> name {};
    std::optional<QString> condition {};
    std::optional<QString> action {};
    std::optional<MandateActionType> actionType {};
    std::optional<MandateSpecPriority> priority {};
    std::optional<bool> requiresApproval {};
};

// A standing rule the assistant proposes in the chat.
struct MandateSpec {
    QString name;
    QString condition;
    QString action;
    std::optional<QString> description;
    QStringList boundTo;
    MandateActionType actionType = MandateActionType::NOTIFY;
    MandateSpecPriority priority = MandateSpecPriority::MEDIUM;
    bool requiresApproval = false;
    QStringList anchorSubjectIds;
    std::optional<QString> updatesMandateId;
    std::optional<QString> extendsMandateId;
    QStringList boundToAddenda;

    // Texts and list members in their text form; "description" and the two
    // rule ids must be texts.
    static MandateSpec fromJson(const Json& json);
    // "name", "condition", "action", "description" (when set), "boundTo",
    // "actionType", "priority", "requiresApproval", "anchorSubjectIds",
    // "updatesMandateId" (when set), "extendsMandateId" (when set),
    // "boundToAddenda".
    Json toJson() const;
    MandateSpec copyWith(const MandateSpecChanges& changes) const;
};

// One proposed rule of the onboarding rules plan. The review page changes
// the condition, severity, streams, actions and tick in place and sets
// `edited` after an edit.
struct DecisionRowDto {
    QString rowKey;
    QString condition;
    QString severity = QStringLiteral("routine");
    QStringList streams;
    QStringList actions;
    bool ticked = true;
    bool editable = true;
    bool edited = false; // never on the wire

    // "streams" and "actions" must be lists of texts.
    static DecisionRowDto fromJson(const Json& json);
    // {"rowKey", "ticked"} and, for an edited row, "condition" and
    // "actions". Severity and streams are never committed.
    Json toCommitJson() const;
};

struct DecisionGroupDto {
    QString key; // "key", else "groupKey"
    QString title;
    QList<DecisionRowDto> rows; // non-object members skipped

    static DecisionGroupDto fromJson(const Json& json);
};
