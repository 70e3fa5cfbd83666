#include "data/cameras/camera_feed.h"

#include <cmath>
#include <limits>

namespace {

// A JSON number cut toward zero; nothing when it does not fit an int.
std::optional<int> truncated(const Json& value)
{
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(n);
    }
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(n);
    }
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(std::trunc(d));
}

} // namespace

std::optional<int> CameraLiveMetrics::occupancyOf(const QString& zone) const
{
    for (const auto& [name, count] : zoneOccupancy) {
        if (name == zone)
            return count;
    }
    return std::nullopt;
}

std::optional<CameraLiveMetrics> CameraLiveMetrics::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    CameraLiveMetrics live;
    const auto status = json.find("status");
    if (status != json.end() && !status->is_null())
        live.status = status->is_string() ? QString::fromStdString(status->get<std::string>())
                                          : QString::fromStdString(status->dump());
    const auto updated = json.find("last_updated");
    if (updated != json.end() && updated->is_string()) {
        const QDateTime parsed
            = QDateTime::fromString(QString::fromStdString(updated->get<std::string>()), Qt::ISODateWithMs);
        if (parsed.isValid())
            live.lastUpdated = parsed;
    }
    const auto metrics = json.find("metrics");
    if (metrics != json.end() && !metrics->is_null()) {
        if (!metrics->is_object())
            return std::nullopt;
        const std::pair<const char*, int CameraLiveMetrics::*> keys[] = {
            { "total_humans", &CameraLiveMetrics::totalHumans },
            { "total_chickens", &CameraLiveMetrics::totalChickens },
            { "avg_human_activity_score", &CameraLiveMetrics::avgHumanActivityScore },
            { "alert_count", &CameraLiveMetrics::alertCount },
        };
        for (const auto& [key, field] : keys) {
            const auto value = metrics->find(key);
            if (value == metrics->end() || !value->is_number())
                continue;
            const std::optional<int> n = truncated(*value);
            if (!n)
                return std::nullopt;
            live.*field = *n;
        }
    }
    const auto zones = json.find("zone_occupancy");
    if (zones != json.end() && !zones->is_null()) {
        if (!zones->is_object())
            return std::nullopt;
        for (auto it = zones->begin(); it != zones->end(); ++it) {
            if (!it.value().is_number())
                continue;
            const std::optional<int> n = truncated(it.value());
            if (!n)
                return std::nullopt;
            live.zoneOccupancy.append({ QString::fromStdString(it.key()), *n });
        }
    }
    return live;
}
