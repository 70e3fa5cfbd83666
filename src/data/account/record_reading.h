#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Reading steps the authentication records share on top of json::Reader.
namespace record_reading {

// `value` itself, which must be a JSON object; anything else throws
// json::TypeError naming `what`.
const Json& requireObject(const Json& value, const char* what);

// A text that must be present: missing, null or another type throws
// json::TypeError.
QString requiredString(const json::Reader& reader, const char* key);

// A boolean that may be unset: missing or null gives nothing, another type
// throws json::TypeError.
std::optional<bool> optBool(const json::Reader& reader, const char* key);

// An ISO-8601 date and time: missing or null gives nothing; a value that is
// not a text, or a text that is not ISO-8601, throws json::TypeError.
std::optional<QDateTime> optDateTime(const json::Reader& reader, const char* key);

// The stored form of a date: ISO-8601 with milliseconds, in UTC.
std::string isoText(const QDateTime& value);

// An optional text as JSON: the text, or null.
Json orNull(const std::optional<QString>& value);

} // namespace record_reading
