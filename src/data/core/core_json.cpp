#include "data/core/core_json.h"

namespace core_json {

namespace {
QDateTime parseIso(const QString& text, const char* key, const Json& raw)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        throw json::TypeError(key, "ISO-8601 date text", raw);
    return parsed;
}
} // namespace

std::optional<QDateTime> optDateTime(const json::Reader& reader, const char* key)
{
    const std::optional<QString> text = reader.optString(key);
    if (!text)
        return std::nullopt;
    return parseIso(*text, key, *reader.raw(key));
}

QDateTime requiredDateTime(const json::Reader& reader, const char* key)
{
    if (!reader.has(key))
        throw json::TypeError(key, "ISO-8601 date text", Json());
    return *optDateTime(reader, key);
}

QString requiredString(const json::Reader& reader, const char* key)
{
    if (!reader.has(key))
        throw json::TypeError(key, "string", Json());
    return reader.string(key);
}

std::optional<Json> optArray(const json::Reader& reader, const char* key)
{
    if (!reader.has(key))
        return std::nullopt;
    return reader.array(key);
}

std::optional<Json> optObject(const json::Reader& reader, const char* key)
{
    if (!reader.has(key))
        return std::nullopt;
    return reader.object(key);
}

QString textForm(const Json& value)
{
    return json::printed(value);
}

std::string isoText(const QDateTime& value)
{
    return json::toStd(value.toString(Qt::ISODateWithMs));
}

Json orNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json();
}

Json orNull(const std::optional<QDateTime>& value)
{
    return value ? Json(isoText(*value)) : Json();
}

} // namespace core_json
