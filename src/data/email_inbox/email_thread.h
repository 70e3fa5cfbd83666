#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Records of the e-mail inbox. A missing key or null takes the default; a
// value of another type throws json::TypeError. Times are read as ISO-8601
// and held in local time; a missing or unreadable time is the epoch.

// One row of the thread list.
struct EmailThread {
    QString threadKey;
    std::optional<QString> threadId;
    std::optional<QString> provider;
    QString platform = QStringLiteral("GMAIL"); // "GMAIL" or "OUTLOOK"
    QString subject;
    QString fromAddress;
    std::optional<QString> fromName;
    std::optional<QString> snippet;
    QDateTime receivedAt;
    qint64 messageCount = 1;
    bool hasAttachments = false;
    std::optional<QString> classification;
    std::optional<QString> classificationReason;
    bool needsAttention = false;
    std::optional<QString> pendingActionId;

    static EmailThread fromJson(const Json& json);
    // `fromName` when not blank, else `fromAddress`.
    QString displayFrom() const;
};

// One message of a thread.
struct EmailMessageItem {
    std::optional<QString> id;
    std::optional<QString> platform;
    QString fromAddress;
    std::optional<QString> fromName;
    QStringList toAddresses; // texts only; a non-list is empty
    QStringList ccAddresses;
    std::optional<QString> subject;
    QString bodyText;
    std::optional<QString> snippet;
    QDateTime receivedAt;
    bool hasAttachments = false;
    std::optional<QString> classification;
    std::optional<QString> classificationReason;

    static EmailMessageItem fromJson(const Json& json);
    QString displayFrom() const;
};

// One thread with its messages.
struct EmailThreadDetail {
    QList<EmailMessageItem> messages; // server order; non-objects skipped
    std::optional<QString> pendingActionId; // "pendingAction"."id" when it is an object
    std::optional<QString> pendingStatus;
    std::optional<QString> threadKey;
    std::optional<QString> platform;
    QString subject;
    std::optional<qint64> hotWindowDays;

    static EmailThreadDetail fromJson(const Json& json);
};

// One page of the thread list.
struct InboxThreadList {
    int hotWindowDays = 30;
    QList<EmailThread> items;
    std::optional<QString> nextCursor;

    // Reads the body itself; a body that is no object is an empty page.
    static InboxThreadList fromJson(const Json& body);
};

namespace email_inbox {
// The local time of an ISO-8601 text; the epoch when absent or unreadable.
QDateTime timeOf(const Json& object, const char* key);
} // namespace email_inbox
