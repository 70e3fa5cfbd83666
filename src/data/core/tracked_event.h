#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The kind of a calendar event.
enum class EventType {
    event,
    deadline,
    milestone,
    reminder,
    contentPost,
    meeting,
    taskDue,
    automation,
    political,
    social,
    content,
    special,
    religious,
    patriotic,
};

namespace event_type {
QString wireValue(EventType type); // "CONTENT_POST"
QString name(EventType type); // "contentPost"
// Upper-cased and compared with the wire values; no match gives special.
EventType fromString(const QString& value);
} // namespace event_type

// The status filter of the events request.
enum class EventStatus { active, inProgress };
QString toWire(EventStatus status); // "ACTIVE", "IN_PROGRESS"

// One dated event of the leader's calendar.
struct TrackedEvent {
    QString id;
    QString userId;
    QString title;
    std::optional<QString> description;
    QDateTime date;
    EventType type = EventType::special;
    QString source = QStringLiteral("MANUAL");
    std::optional<QString> notes;
    QStringList assets;
    std::optional<QString> addedBy;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;

    // "id", "userId", "title", "date", "createdAt" and "updatedAt" are
    // required; a missing or mistyped required key, a wrong type elsewhere
    // or a date that is not ISO-8601 throws json::TypeError.
    static TrackedEvent fromJson(const Json& json);
    Json toJson() const;

    // "05 Mar": the day of the date as parsed and the English month.
    QString formattedDate() const;
    // "TrackedEvent(id: ..., title: ..., date: ..., type: EventType.meeting, status: ...)"
    QString toString() const;
};
