#include "data/core/notification_model.h"

NotificationModel NotificationModel::fromJson(const Json& json)
{
    const json::Reader r(json);
    NotificationModel n;
    const Json& object = json::asObject(json);
    const auto idIt = object.find("id");
    n.id = idIt == object.end() ? QStringLiteral("null") : json::printed(*idIt);
    n.title = r.string("title");
    n.body = r.string("body");
    std::optional<QDateTime> when = r.optDateTime("timestamp");
    const std::optional<QString> createdAt = r.optString("createdAt"); // a wrong type fails either way
    if (!when && createdAt)
        when = r.optDateTime("createdAt");
    n.timestamp = when.value_or(QDateTime::currentDateTime());
    if (r.has("read"))
        n.read = r.boolean("read");
    else if (r.has("isRead"))
        n.read = r.boolean("isRead");
    else
        n.read = r.has("readAt");
    n.data = r.optObject("data");
    return n;
}

Json NotificationModel::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "title", json::toStd(title) }, { "body", json::toStd(body) },
        { "timestamp", json::toStd(json::dateTimeText(timestamp)) }, { "read", read } };
}
