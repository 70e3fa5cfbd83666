#pragma once

#include "base/json.h"

#include <cmath>
#include <optional>

// Reading rules the connection records share on top of json::Reader.
namespace connection_json {

// True exactly when the value is the JSON literal true (a text "true", a
// number or a missing key give false).
inline bool trueOnly(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// A number cut towards zero to its whole part; none when missing or null; a
// value that is no number throws json::TypeError.
inline std::optional<qint64> optWhole(const json::Reader& reader, const char* key)
{
    if (const Json* raw = reader.raw(key); raw && raw->is_number_integer())
        return raw->get<qint64>();
    const std::optional<double> number = reader.optNumber(key);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*number));
}

inline qint64 whole(const json::Reader& reader, const char* key, qint64 fallback)
{
    return optWhole(reader, key).value_or(fallback);
}

} // namespace connection_json
