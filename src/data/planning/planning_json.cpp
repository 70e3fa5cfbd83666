#include "data/planning/planning_json.h"

#include <cmath>

namespace planning_json {

QString textForm(const Json& object, const char* key, const QString& fallback)
{
    return optTextForm(object, key).value_or(fallback);
}

std::optional<QString> optTextForm(const Json& object, const char* key)
{
    return json::printedAt(object, key);
}

std::optional<qint64> truncated(const Json& object, const char* key)
{
    const std::optional<double> n = json::Reader(object).optNumber(key);
    if (!n)
        return std::nullopt;
    const Json* raw = json::find(object, key);
    if (raw->is_number_integer())
        return raw->get<qint64>();
    return qint64(std::trunc(*n));
}

std::optional<qint64> lenientInteger(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (v->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(v->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

bool isTrue(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

QStringList textForms(const Json* list)
{
    QStringList out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list)
        out << json::printed(item);
    return out;
}

QStringList textMembers(const Json* list)
{
    QStringList out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_string())
            out << json::toQString(item.get<std::string>());
    }
    return out;
}

Json stringsJson(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& t : texts)
        list.push_back(json::toStd(t));
    return list;
}

QList<Json> objectsIn(const Json* list)
{
    QList<Json> out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out.append(item);
    }
    return out;
}

std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

Json timeOrNull(const std::optional<QDateTime>& time)
{
    return json::orNull(time);
}

} // namespace planning_json
