#include "data/account/record_reading.h"

namespace record_reading {

const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        throw json::TypeError(what, "object", value);
    return value;
}

QString requiredString(const json::Reader& reader, const char* key)
{
    std::optional<QString> value = reader.optString(key);
    if (!value)
        throw json::TypeError(key, "string", Json());
    return *value;
}

std::optional<bool> optBool(const json::Reader& reader, const char* key)
{
    const Json* value = reader.raw(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw json::TypeError(key, "boolean", *value);
    return value->get<bool>();
}

std::optional<QDateTime> optDateTime(const json::Reader& reader, const char* key)
{
    const Json* value = reader.raw(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw json::TypeError(key, "ISO-8601 text", *value);
    const QString text = json::toQString(value->get<std::string>());
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        throw json::TypeError(key, "ISO-8601 text", *value);
    return parsed;
}

std::string isoText(const QDateTime& value)
{
    return json::toStd(value.toUTC().toString(Qt::ISODateWithMs));
}

Json orNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json();
}

} // namespace record_reading
