#include "data/reports/report_values.h"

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
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = json::toQString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? std::optional<double>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> asInt(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double v = value->get<double>();
        return std::isfinite(v) && std::fabs(v) < 9e18 ? std::optional<qint64>(static_cast<qint64>(v))
                                                       : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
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
