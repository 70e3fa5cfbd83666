#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The filter of a pending queue: the action types to include (none: every
// type), the ones to leave out, and one or more statuses separated by
// commas ("PENDING", "APPROVED,REJECTED,EXPIRED"). Immutable.
struct PendingQueueScope {
    QStringList actionTypes;
    QStringList excludeActionTypes;
    QString status = QStringLiteral("PENDING");

    // Two scopes with equal keys are the same queue.
    QString key() const;
    bool operator==(const PendingQueueScope& other) const { return key() == other.key(); }
};

// One page of the queue as read from `GET /pending-actions`.
struct PendingQueuePage {
    QList<Json> items; // object entries only, in server order
    int totalPages = 1; // 1 when missing
    std::optional<qint64> total; // unknown when missing

    // Throws json::TypeError for a reply without the success mark or a
    // `totalPages` that is not an integer.
    static PendingQueuePage fromBody(const Json& body);
};
