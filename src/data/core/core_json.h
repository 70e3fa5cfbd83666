#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Reading steps the core records share on top of json::Reader.
namespace core_json {

// An ISO-8601 date and time: missing or null gives nothing; a value that is
// not a text, or a text that is not ISO-8601, throws json::TypeError.
std::optional<QDateTime> optDateTime(const json::Reader& reader, const char* key);
// The same for a key that must be present: missing or null throws too.
QDateTime requiredDateTime(const json::Reader& reader, const char* key);
// A text that must be present: missing, null or another type throws.
QString requiredString(const json::Reader& reader, const char* key);
// A list that may be missing (nothing) or must be an array.
std::optional<Json> optArray(const json::Reader& reader, const char* key);
// A map that may be missing (nothing) or must be an object.
std::optional<Json> optObject(const json::Reader& reader, const char* key);

// The text form of a value: texts as they are, other values printed.
QString textForm(const Json& value);

// ISO-8601 with milliseconds, keeping the value's own offset.
std::string isoText(const QDateTime& value);
Json orNull(const std::optional<QString>& value);
Json orNull(const std::optional<QDateTime>& value);

} // namespace core_json
