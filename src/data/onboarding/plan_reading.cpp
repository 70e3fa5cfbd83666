#include "data/onboarding/plan_reading.h"

#include <cmath>
#include <limits>

namespace plan_reading {

std::optional<qint64> optTruncated(const json::Reader& r, const char* key)
{
    const Json* v = r.raw(key);
    if (!v)
        return std::nullopt;
    if (v->is_number_unsigned()) {
        if (v->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(v->get<quint64>());
    } else if (v->is_number_integer()) {
        return v->get<qint64>();
    } else if (v->is_number_float()) {
        const double d = std::trunc(v->get<double>());
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<qint64>(d);
    }
    throw json::TypeError(key, "number", *v);
}

qint64 truncated(const json::Reader& r, const char* key, qint64 fallback)
{
    return optTruncated(r, key).value_or(fallback);
}

bool exactTrue(const json::Reader& r, const char* key)
{
    const Json* v = r.raw(key);
    return v && v->is_boolean() && v->get<bool>();
}

QStringList texts(const json::Reader& r, const char* key)
{
    const Json* list = r.raw(key);
    if (list && !list->is_array())
        throw json::TypeError(key, "array", *list);
    return lenientTexts(r, key);
}

QStringList lenientTexts(const json::Reader& r, const char* key)
{
    QStringList out;
    const Json* list = r.raw(key);
    if (!list || !list->is_array())
        return out;
    for (const Json& member : *list) {
        if (member.is_string())
            out << json::toQString(member.get<std::string>());
    }
    return out;
}

const Json& lenientObject(const json::Reader& r, const char* key)
{
    const Json* v = r.raw(key);
    return v && v->is_object() ? *v : json::emptyObject();
}

std::optional<Json> mapOnly(const json::Reader& r, const char* key)
{
    const Json* v = r.raw(key);
    if (v && v->is_object())
        return *v;
    return std::nullopt;
}

} // namespace plan_reading
