#pragma once

#include "base/json.h"
#include "data/attachments/attachment.h"
#include "data/chat/execution_receipt.h"
#include "data/chat/thinking_round.h"
#include "data/chat_records/bound_artifact.h"
#include "net/wire_enums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The replacements a `Message::copyWith` applies. A field left empty keeps
// the message's current value, so a copy can never clear a field.
struct MessageChanges {
    std::optional<QString> id = {};
    std::optional<QString> conversationId = {};
    std::optional<QString> content = {};
    std::optional<QString> messageType = {};
    std::optional<Json> metadata = {}; // a whole new map; never edit a shared one
    std::optional<Status> status = {};
    std::optional<QDateTime> updatedAt = {};
    std::optional<QString> interruptId = {};
    std::optional<QString> reasoning = {};
};

// One entry of a conversation's transcript: a turn of the leader, a reply of
// the assistant, a progress line or an interrupt waiting for a decision.
//
// An immutable value: nobody changes a field of a message that others hold;
// a change is a new message made with `copyWith`. The metadata map is shared
// between a message and its copies (hence the pointer to const), which keeps
// copies cheap while a reply streams.
struct Message {
    QString id = {}; // empty when the server gave none; client-only ids carry a "temp-..." prefix
    QString conversationId = {}; // empty when none is assigned yet
    QString content = {};
    MessageType type = MessageType::TEXT;
    MessageDirection direction = MessageDirection::OUTBOUND;
    std::shared_ptr<const Json> metadata = {}; // a JSON object, or null when absent
    Status status = Status::ACTIVE;
    QDateTime createdAt = {};
    QDateTime updatedAt = {};
    std::optional<QString> messageType = {}; // the server's kind, e.g. "interrupt" or "progress"
    std::optional<QString> interruptId = {};
    std::optional<QString> reasoning = {};
    std::optional<QList<Attachment>> attachments = {};
    std::optional<QString> sentBy = {};
    std::optional<QString> senderName = {};

    // Reads a server or stored record. A present value of the wrong scalar
    // type throws json::TypeError; an unparseable date throws
    // json::FormatError. Unknown enumeration
    // names fall back to TEXT, OUTBOUND and ACTIVE.
    static Message fromJson(const Json& json);

    // Keys in a fixed order; `metadata`, `messageType` and `interruptId` are
    // always written (null when empty), `reasoning`, `attachments`, `sentBy`
    // and `senderName` only when set.
    Json toJson() const;

    Message copyWith(MessageChanges changes) const;

    // The metadata map, or an empty object when there is none.
    const Json& metadataOrEmpty() const;
    // Wraps a map for the `metadata` field (null when `map` is not an object).
    static std::shared_ptr<const Json> shareMetadata(Json map);

    // The metadata's "role" when it has one (it must then be text, else
    // json::TypeError); otherwise "user" for OUTBOUND and "assistant" for
    // INBOUND, the convention the engine itself uses for its own turns.
    QString role() const;

    // --- Derived views over the metadata (computed on every call) ---------

    // Texts of "suggestedPrompts" that are not blank, untrimmed, in order.
    QStringList suggestedPrompts() const;
    // "thinkingDuration" in whole milliseconds (other numbers rounded).
    std::optional<qint64> thinkingDuration() const;
    // "Thought for 4s", "Thought for 2m", "Thought for 1m 1s".
    std::optional<QString> thinkingDurationLabel() const;
    // Copies of the maps under "toolProgressSources"; an element that is not
    // a map throws json::TypeError.
    QList<Json> toolProgressSources() const;
    // The receipts under "executionReceipts"; absent when that is no list.
    std::optional<QList<ExecutionReceipt>> executionReceipts() const;
    // The reasoning timeline in rounds, ordered by round index.
    QList<ThinkingRound> thinkingRounds() const;
    // The bound artifacts under "artifacts"; non-map elements skipped.
    QList<BoundArtifact> artifacts() const;
    // The flat step timeline (from the rounds, "reasoningSteps" or
    // "toolCalls"); each element is a step map.
    QList<Json> reasoningSteps() const;
    bool isProgress() const;
    // The map elements of "items" (the items of a multi-item interrupt).
    QList<Json> multiItemHitlItems() const;
    bool isMultiItemInterrupt() const;
    std::optional<Json> multiItemMandateContext() const;
    std::optional<QString> multiItemHeader() const;
    // An interrupt whose "interruptStatus" is absent or "PENDING".
    bool isPendingInterrupt() const;
    bool isInterrupt() const { return messageType == QLatin1String("interrupt"); }

    // Client-only ids: the prefix followed by the epoch milliseconds.
    static QString tempId(const char* prefix); // e.g. tempId("temp-user-")
};
