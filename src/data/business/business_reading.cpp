#include "data/business/business_reading.h"

namespace business {

QString text(const json::Reader& r, const char* key, const QString& fallback)
{
    const Json* value = r.raw(key);
    return value ? json::printed(*value) : fallback;
}

std::optional<QDateTime> date(const json::Reader& r, const char* key)
{
    const std::optional<QString> printed = [&]() -> std::optional<QString> {
        const Json* value = r.raw(key);
        return value ? std::optional(json::printed(*value)) : std::nullopt;
    }();
    if (!printed || printed->isEmpty())
        return std::nullopt;
    return json::parseDateTime(*printed);
}

} // namespace business
