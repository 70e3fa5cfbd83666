#include "data/reports/report_values.h"

#include "base/lenient_json.h"

#include <cmath>

namespace report_values {

QString text(const Json& object, const char* key, const QString& fallback)
{
    return json::printedAt(object, key).value_or(fallback);
}

std::optional<QString> optText(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw json::TypeError(key, "string", *v);
    return json::toQString(v->get<std::string>());
}

std::optional<bool> optFlag(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw json::TypeError(key, "boolean", *v);
    return v->get<bool>();
}

bool flag(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<double> asDouble(const Json* value)
{
    return lenient::real(value);
}

std::optional<qint64> asInt(const Json* value)
{
    return lenient::integer(value);
}

qint64 count(const Json* value)
{
    return value && value->is_number() ? asInt(value).value_or(0) : 0;
}

std::optional<QDateTime> date(const Json* value)
{
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::parseDateTime(json::toQString(value->get<std::string>()));
}

QStringList texts(const Json& object, const char* key)
{
    QStringList out;
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_string())
            out.append(json::toQString(item.get<std::string>()));
    }
    return out;
}

} // namespace report_values
