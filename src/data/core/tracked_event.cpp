#include "data/core/tracked_event.h"

#include "base/month_names.h"

namespace {
struct TypeEntry {
    const char* wire;
    const char* name;
};
const TypeEntry kTypes[] = {
    { "EVENT", "event" },
    { "DEADLINE", "deadline" },
    { "MILESTONE", "milestone" },
    { "REMINDER", "reminder" },
    { "CONTENT_POST", "contentPost" },
    { "MEETING", "meeting" },
    { "TASK_DUE", "taskDue" },
    { "AUTOMATION", "automation" },
    { "POLITICAL", "political" },
    { "SOCIAL", "social" },
    { "CONTENT", "content" },
    { "SPECIAL", "special" },
    { "RELIGIOUS", "religious" },
    { "PATRIOTIC", "patriotic" },
};
} // namespace

namespace event_type {
QString wireValue(EventType type)
{
    return QString::fromLatin1(kTypes[int(type)].wire);
}
QString name(EventType type)
{
    return QString::fromLatin1(kTypes[int(type)].name);
}

EventType fromString(const QString& value)
{
    const QString upper = value.toUpper();
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        if (upper == QLatin1String(kTypes[i].wire))
            return EventType(i);
    }
    return EventType::special;
}
} // namespace event_type

QString toWire(EventStatus status)
{
    return status == EventStatus::active ? QStringLiteral("ACTIVE") : QStringLiteral("IN_PROGRESS");
}

TrackedEvent TrackedEvent::fromJson(const Json& json)
{
    const json::Reader r(json);
    TrackedEvent e;
    e.id = r.requiredString("id");
    e.userId = r.requiredString("userId");
    e.title = r.requiredString("title");
    e.description = r.optString("description");
    e.date = r.requiredDateTime("date");
    e.type = event_type::fromString(r.string("type", QStringLiteral("SPECIAL")));
    e.source = r.string("source", QStringLiteral("MANUAL"));
    e.notes = r.optString("notes");
    e.assets = r.stringList("assets");
    e.addedBy = r.optString("addedBy");
    e.status = r.string("status", QStringLiteral("ACTIVE"));
    e.createdAt = r.requiredDateTime("createdAt");
    e.updatedAt = r.requiredDateTime("updatedAt");
    return e;
}

Json TrackedEvent::toJson() const
{
    Json assetList = Json::array();
    for (const QString& a : assets)
        assetList.push_back(json::toStd(a));
    return Json { { "id", json::toStd(id) }, { "userId", json::toStd(userId) },
        { "title", json::toStd(title) }, { "description", json::orNull(description) },
        { "date", json::toStd(json::dateTimeText(date)) },
        { "type", json::toStd(event_type::wireValue(type)) }, { "source", json::toStd(source) },
        { "notes", json::orNull(notes) }, { "assets", assetList }, { "addedBy", json::orNull(addedBy) },
        { "status", json::toStd(status) }, { "createdAt", json::toStd(json::dateTimeText(createdAt)) },
        { "updatedAt", json::toStd(json::dateTimeText(updatedAt)) } };
}

QString TrackedEvent::formattedDate() const
{
    const QDate day = date.date();
    return QStringLiteral("%1 %2")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(month_names::shortName(day.month()));
}

QString TrackedEvent::toString() const
{
    return QStringLiteral("TrackedEvent(id: ") + id + QStringLiteral(", title: ") + title
        + QStringLiteral(", date: ") + date.toString(Qt::ISODateWithMs) + QStringLiteral(", type: EventType.")
        + event_type::name(type) + QStringLiteral(", status: ") + status + QLatin1Char(')');
}
