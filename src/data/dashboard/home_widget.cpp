#include "data/dashboard/home_widget.h"

namespace {

std::optional<QString> nonEmptyTextIn(
    const std::optional<Json>& metadata, const char* object, const char* key)
{
    if (!metadata || !metadata->is_object())
        return std::nullopt;
    const Json* holder = json::find(*metadata, object);
    if (!holder || !holder->is_object())
        return std::nullopt;
    const Json* value = json::find(*holder, key);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

Json textOrNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json();
}

// Local time with fractional seconds and no zone designator.
QString localIsoText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

std::optional<QString> HomeWidget::drillLayoutId() const
{
    return nonEmptyTextIn(metadata, "drillTarget", "layoutId");
}

std::optional<QString> HomeWidget::destinationRoute() const
{
    return nonEmptyTextIn(metadata, "destination", "route");
}

Json HomeWidget::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["type"] = json::toStd(toWire(type));
    out["priority"] = json::toStd(toWire(priority));
    out["title"] = json::toStd(title);
    out["subtitle"] = textOrNull(subtitle);
    out["description"] = textOrNull(description);
    out["icon"] = static_cast<qint64>(icon);
    out["color"] = static_cast<quint64>(color);
    out["actionLabel"] = textOrNull(actionLabel);
    out["actionRoute"] = textOrNull(actionRoute);
    out["action"] = nullptr;
    out["isDismissible"] = isDismissible;
    out["createdAt"] = json::toStd(localIsoText(createdAt));
    out["dismissedAt"] = nullptr;
    out["metadata"] = metadata ? *metadata : Json();
    out["isFresh"] = isFresh;
    return out;
}
