#include "data/core/tracked_event.h"

#include "data/core/core_json.h"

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
const char* const kMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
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
    e.id = core_json::requiredString(r, "id");
    e.userId = core_json::requiredString(r, "userId");
    e.title = core_json::requiredString(r, "title");
    e.description = r.optString("description");
    e.date = core_json::requiredDateTime(r, "date");
    e.type = event_type::fromString(r.string("type", QStringLiteral("SPECIAL")));
    e.source = r.string("source", QStringLiteral("MANUAL"));
    e.notes = r.optString("notes");
    e.assets = r.stringList("assets");
    e.addedBy = r.optString("addedBy");
    e.status = r.string("status", QStringLiteral("ACTIVE"));
    e.createdAt = core_json::requiredDateTime(r, "createdAt");
    e.updatedAt = core_json::requiredDateTime(r, "updatedAt");
    return e;
}

Json TrackedEvent::toJson() const
{
    Json assetList = Json::array();
    for (const QString& a : assets)
        assetList.push_back(json::toStd(a));
    return Json { { "id", json::toStd(id) }, { "userId", json::toStd(userId) },
        { "title", json::toStd(title) }, { "description", core_json::orNull(description) },
        { "date", core_json::isoText(date) }, { "type", json::toStd(event_type::wireValue(type)) },
        { "source", json::toStd(source) }, { "notes", core_json::orNull(notes) }, { "assets", assetList },
        { "addedBy", core_json::orNull(addedBy) }, { "status", json::toStd(status) },
        { "createdAt", core_json::isoText(createdAt) }, { "updatedAt", core_json::isoText(updatedAt) } };
}

QString TrackedEvent::formattedDate() const
{
    const QDate day = date.date();
    return QStringLiteral("%1 %2")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[day.month() - 1]));
}

QString TrackedEvent::toString() const
{
    return QStringLiteral("TrackedEvent(id: ") + id + QStringLiteral(", title: ") + title
        + QStringLiteral(", date: ") + date.toString(Qt::ISODateWithMs) + QStringLiteral(", type: EventType.")
        + event_type::name(type) + QStringLiteral(", status: ") + status + QLatin1Char(')');
}
