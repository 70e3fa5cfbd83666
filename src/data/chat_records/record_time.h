#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// Thrown when a record holds a value of the right type that cannot be read,
// such as a date text that is no ISO-8601 time.
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace record_time {

// ISO-8601 text to a time: a zone designator gives UTC (or that offset), none
// a local time. Nothing when the text does not parse.
std::optional<QDateTime> parse(const QString& text);

// A record time: missing or null gives the current local time; text that
// does not parse throws RecordFormatError; another type json::TypeError.
QDateTime read(const json::Reader& reader, const char* key);

// ISO-8601 with milliseconds; a UTC time ends in "Z".
QString write(const QDateTime& time);

} // namespace record_time
