#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The leader's decision on a pending action.
enum class HitlAction { approve, reject };

// One pending action (a drafted direct-message reply waiting for approval)
// as a message thread sees it. Immutable.
struct PendingActionSnapshot {
    QString id; // never absent; "" when the server sent none
    QString status = QStringLiteral("PENDING"); // as sent: PENDING, APPROVED, REJECTED, EXPIRED, SUPERSEDED
    QDateTime createdAt; // local time
    std::optional<QString> rejectionReason;
    Json payload = Json::object(); // the action's payload as sent
    bool sending = false; // true for the optimistic copy of an approve or decline

    // Always a snapshot: `id` and `status` in their text form, `createdAt`
    // the current time when it is no ISO-8601 text, `rejectionReason` only
    // when it is text, `payload` only when it is a map.
    static PendingActionSnapshot fromJson(const Json& json);

    // A copy with the status replaced and `sending` set.
    PendingActionSnapshot copyWith(const QString& newStatus) const;

    // Payload values read on every call; a present value of the wrong type
    // throws json::TypeError.
    std::optional<QString> draftText() const;
    std::optional<QString> contactPhone() const;
    std::optional<QString> contactDisplay() const;
    // contactDisplay when not blank, else contactPhone when not blank, else
    // "this contact"; untrimmed.
    QString recipientDisplay() const;
    // The payload's `channel` when a non-empty text, else its `platform` in
    // lower case when a non-empty text.
    std::optional<QString> channel() const;
    // "WhatsApp", "Instagram DM", "Messenger" or "this channel".
    QString channelDisplay() const;
};
