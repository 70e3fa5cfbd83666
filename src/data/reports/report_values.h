#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// The reading rules of the report records. Lenient everywhere except for
// optional text and flags, which throw json::TypeError for another JSON type.
namespace report_values {

// Any set value in its text form; `fallback` when missing or null.
QString text(const Json& object, const char* key, const QString& fallback = {});
// A JSON string, or nothing when missing or null; any other type throws.
std::optional<QString> optText(const Json& object, const char* key);
std::optional<bool> optFlag(const Json& object, const char* key);
// True only for the JSON value true.
bool flag(const Json& object, const char* key);
// A number, or a text that reads as one.
std::optional<double> asDouble(const Json* value);
// An integer, a real truncated, or a text holding a decimal integer.
std::optional<qint64> asInt(const Json* value);
// A JSON number truncated; 0 otherwise.
qint64 count(const Json* value);
// A non-empty text read as ISO-8601; nothing otherwise.
std::optional<QDateTime> date(const Json* value);
QStringList texts(const Json& object, const char* key);

// The object elements of a list member, each read by `read`; anything but a
// list gives none.
template<typename T, typename Read> QList<T> records(const Json& object, const char* key, Read read)
{
    QList<T> out;
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out.append(read(item));
    }
    return out;
}

template<typename T> QList<T> records(const Json& object, const char* key)
{
    return records<T>(object, key, [](const Json& item) { return T::fromJson(item); });
}

// An object member read by its record; nothing for anything else.
template<typename T> std::optional<T> section(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return T::fromJson(*value);
}

} // namespace report_values
