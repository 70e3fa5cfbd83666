#include "base/lenient_json.h"

#include <cmath>
#include <limits>

namespace lenient {

namespace {
std::optional<qint64> truncated(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    if (t >= 9.2e18 || t <= -9.2e18)
        return std::nullopt;
    return static_cast<qint64>(t);
}
} // namespace

std::optional<qint64> integer(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number_integer())
        return value->is_number_unsigned()
                && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max())
            ? std::nullopt
            : std::optional<qint64>(value->get<qint64>());
    if (value->is_number_float())
        return truncated(value->get<double>());
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> real(const Json* value)
{
    if (!value || value->is_null())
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

std::optional<QString> text(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    return json::printed(*value);
}

const Json* firstSet(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const Json* v = json::find(object, key))
            return v;
    }
    return nullptr;
}

} // namespace lenient
