#pragma once

#include "app_state/buses/area_freshness_bus.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DioClient;

using FreshnessStamps = std::vector<std::pair<QString, qint64>>;

// The dashboard's freshness beacon on the general API host.
class DashboardService {
public:
    explicit DashboardService(DioClient* client = nullptr);

    // GET "/dashboard/freshness"; none for any failure or another shape.
    QCoro::Task<std::optional<FreshnessBeacon>> getFreshnessBeacon() const;
    // The beacon's change stamps, or none.
    QCoro::Task<std::optional<FreshnessStamps>> getFreshness() const;

private:
    DioClient* _client;
};

// The modules to refetch: only "*" when the wildcard grew (or is new),
// otherwise every module whose stamp is new or grew, in the current order.
QStringList computeDirtyModules(const FreshnessStamps& previous, const FreshnessStamps& current);
