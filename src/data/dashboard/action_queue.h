#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The items a home tile asks the leader to act on (the module data's
// "actionQueue"). Reading is tolerant: a missing key, null or a value of the
// wrong JSON kind gives the stated default.

enum class BulkOperatorScope { all, sufficientContext };
enum class ActionItemContextStatus { sufficient, insufficient, coldStart };

struct ActionQueueSuppression {
    QString pendingActionId;
    QString rejectedAt;
    QString message = QStringLiteral("You passed on this one.");
    static ActionQueueSuppression fromJson(const Json& json);
    Json toJson() const;
};

struct BulkOperator {
    QString id;
    QString label;
    int count = 0;
    BulkOperatorScope appliesTo = BulkOperatorScope::sufficientContext;
    static BulkOperator fromJson(const Json& json);
    Json toJson() const;
};

struct ActionItemPrimaryAction {
    QString label = QStringLiteral("Send");
    QString kind = QStringLiteral("send");
    bool bulkEligible = true;
    static ActionItemPrimaryAction fromJson(const Json& json);
    Json toJson() const;
};

struct ActionConnectHint {
    QString channel;
    QString connectRoute;
    static ActionConnectHint fromJson(const Json& json);
    Json toJson() const;
};

struct RecipientSuggestion {
    QString source;
    QString label;
    QString confidence = QStringLiteral("low");
    std::optional<QString> email;
    std::optional<QString> phone;
    static RecipientSuggestion fromJson(const Json& json);
    Json toJson() const;
};

struct ActionOption {
    QString channel;
    QString artifactKind;
    QString label;
    static ActionOption fromJson(const Json& json);
    Json toJson() const;
};

struct ActionItem {
    QString id; // the server's pending action
    QString source;
    QDateTime sourceTimestamp; // local; the time of reading when unreadable
    bool sourceTimestampSent = false; // the server's own time, not the time of reading
    std::optional<QString> context;
    std::optional<QString> draft;
    ActionItemContextStatus contextStatus = ActionItemContextStatus::sufficient;
    ActionItemPrimaryAction primaryAction;
    std::optional<Json> payload;
    std::optional<QString> phase; // "options" or "drafted"
    std::optional<int> rung;
    std::optional<QString> situation;
    std::optional<QList<ActionOption>> options;
    std::optional<ActionConnectHint> connectHint;
    std::optional<QString> chosenChannel;
    std::optional<QString> draftSubject;
    std::optional<QString> recipientName;
    std::optional<QString> recipientEmail;
    std::optional<QString> recipientPhone;
    bool callDispatchAvailable = false;
    std::optional<QString> recipientContactId;
    std::optional<QString> missingInfo; // "phone" or "email"
    std::optional<QList<RecipientSuggestion>> recipientSuggestions; // at most 3

    static ActionItem fromJson(const Json& json);
    Json toJson() const;

    // The payload's "messageMode" text ("freeform", "template-required",
    // "window-closed").
    std::optional<QString> messageMode() const;
    // The first option on the chosen channel.
    std::optional<ActionOption> chosenOption() const;

    // What copyWith() replaces: a field left unset keeps its value; the
    // three clearable fields take an explicitly empty inner value to clear.
    struct Changes {
        std::optional<bool> callDispatchAvailable;
        std::optional<QString> chosenChannel;
        std::optional<ActionConnectHint> connectHint;
        std::optional<QString> draft;
        std::optional<QString> draftSubject;
        std::optional<std::optional<QString>> missingInfo;
        std::optional<QList<ActionOption>> options;
        std::optional<Json> payload;
        std::optional<QString> phase;
        std::optional<std::optional<QString>> recipientContactId;
        std::optional<QString> recipientEmail;
        std::optional<QString> recipientName;
        std::optional<QString> recipientPhone;
        std::optional<std::optional<QList<RecipientSuggestion>>> recipientSuggestions;
        std::optional<int> rung;
        std::optional<QString> situation;
    };
    ActionItem copyWith(const Changes& changes) const;
};

struct ActionQueue {
    QList<ActionItem> items;
    QList<BulkOperator> bulkOperators;
    QString synthesisOnEmpty;
    std::optional<ActionQueueSuppression> suppressed;

    static ActionQueue fromJson(const Json& json);
    Json toJson() const;
    bool hasRenderableContent() const
    {
        return !items.isEmpty() || !synthesisOnEmpty.isEmpty() || suppressed.has_value();
    }
};
