#include "data/chat_records/payload_reader.h"

#include <cmath>
#include <limits>

namespace {

qint64 clampToInt64(double value)
{
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = double(std::numeric_limits<qint64>::max());
    if (value <= lo)
        return std::numeric_limits<qint64>::min();
    if (value >= hi)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(value);
}

qint64 wholeValue(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(u);
    }
    return value.get<qint64>();
}

// A whole number read from `v` (the value under `key`, or null when missing);
// a fraction is made whole by `toWhole`.
template<typename ToWhole> std::optional<qint64> wholeNumber(const Json* v, const char* key, ToWhole toWhole)
{
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return wholeValue(*v);
    if (v->is_number_float())
        return clampToInt64(toWhole(v->get<double>()));
    throw json::TypeError(key, "number", *v);
}

} // namespace

PayloadReader::PayloadReader(const Json& map)
    : _reader(map)
{ }

std::optional<qint64> PayloadReader::number(const char* key) const
{
    return wholeNumber(raw(key), key, [](double value) { return std::trunc(value); });
}

std::optional<qint64> PayloadReader::integer(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return wholeValue(*v);
    throw json::TypeError(key, "integer", *v);
}

std::optional<qint64> PayloadReader::rounded(const char* key) const
{
    return wholeNumber(raw(key), key, [](double value) { return std::round(value); });
}

qint64 PayloadReader::lenientRounded(const char* key, qint64 fallback) const
{
    const Json* v = raw(key);
    if (!v || !v->is_number())
        return fallback;
    if (v->is_number_integer())
        return wholeValue(*v);
    return clampToInt64(std::round(v->get<double>())); // std::round: halves away from zero
}

std::optional<bool> PayloadReader::truth(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw json::TypeError(key, "boolean", *v);
    return v->get<bool>();
}

bool PayloadReader::flag(const char* key) const
{
    const Json* v = raw(key);
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<Json> PayloadReader::object(const char* key) const
{
    const Json* v = raw(key);
    if (!v || !v->is_object())
        return std::nullopt;
    return *v;
}

std::optional<Json> PayloadReader::list(const char* key) const
{
    const Json* v = raw(key);
    if (!v || !v->is_array())
        return std::nullopt;
    return *v;
}

QStringList PayloadReader::texts(const char* key) const
{
    QStringList out;
    const Json* v = raw(key);
    if (!v || !v->is_array())
        return out;
    for (const Json& item : *v) {
        if (item.is_string())
            out << json::toQString(item.get<std::string>());
    }
    return out;
}

PayloadWriter& PayloadWriter::put(const char* key, const QString& value)
{
    _object[key] = json::toStd(value);
    return *this;
}

PayloadWriter& PayloadWriter::put(const char* key, qint64 value)
{
    _object[key] = value;
    return *this;
}

PayloadWriter& PayloadWriter::put(const char* key, bool value)
{
    _object[key] = value;
    return *this;
}

PayloadWriter& PayloadWriter::put(const char* key, const QStringList& value)
{
    Json list = Json::array();
    for (const QString& item : value)
        list.push_back(json::toStd(item));
    _object[key] = std::move(list);
    return *this;
}

PayloadWriter& PayloadWriter::put(const char* key, Json value)
{
    _object[key] = std::move(value);
    return *this;
}

namespace payload {

std::optional<Json> firstObject(const Json& payload)
{
    if (payload.is_object())
        return payload;
    if (payload.is_array() && !payload.empty() && payload.front().is_object())
        return payload.front();
    return std::nullopt;
}

QList<Json> objects(const Json& payload)
{
    QList<Json> out;
    if (payload.is_object()) {
        out.append(payload);
    } else if (payload.is_array()) {
        for (const Json& item : payload) {
            if (item.is_object())
                out.append(item);
        }
    }
    return out;
}

std::optional<QString> idText(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    return json::printed(*value);
}

} // namespace payload
