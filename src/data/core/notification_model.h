#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One in-app notification as the server's notification list returns it.
struct NotificationModel {
    QString id;
    QString title;
    QString body;
    QDateTime timestamp;
    bool read = false;
    // The payload that selects the page to open; nothing when absent.
    std::optional<Json> data;

    // "id" in its text form ("null" when missing); "timestamp", else
    // "createdAt" (neither: now); "read", else "isRead", else whether
    // "readAt" holds a value. A wrong type or a time text that is not
    // ISO-8601 throws json::TypeError.
    static NotificationModel fromJson(const Json& json);
    // "id", "title", "body", "timestamp", "read"; the payload is not written.
    Json toJson() const;
};
