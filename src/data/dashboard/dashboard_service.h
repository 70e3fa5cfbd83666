#pragma once

#include "base/json.h"
#include "data/dashboard/layout_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class DioClient;

using FreshnessStamps = std::vector<std::pair<QString, qint64>>;

// The server's freshness beacon: a change stamp per dashboard module ("*"
// stands for every module) and the dashboard area of each module it places
// in one, both in the server's order.
struct FreshnessBeacon {
    std::vector<std::pair<QString, qint64>> changedAt;
    std::vector<std::pair<QString, QString>> areaByModule;

    // The beacon of a reply: status exactly 200, an object body whose "data"
    // is an object with an object "changedAt"; none otherwise. Stamps are
    // numbers (cut towards zero) or decimal texts; others are left out.
    // Areas are non-empty texts.
    static std::optional<FreshnessBeacon> fromReply(int status, const Json& body);
};

// A layout answer that is not a 200 with an object body.
class LayoutLoadError : public std::runtime_error {
public:
    explicit LayoutLoadError(const QString& message)
        : std::runtime_error(message.toStdString())
    { }
};

// The dashboard's freshness beacon, its drill-down layouts and the tiles'
// recomputation on the general API host.
class DashboardService {
public:
    explicit DashboardService(DioClient* client);

    // GET "/dashboard/freshness"; none for any failure or another shape.
    QCoro::Task<std::optional<FreshnessBeacon>> getFreshnessBeacon() const;
    // The beacon's change stamps, or none.
    QCoro::Task<std::optional<FreshnessStamps>> getFreshness() const;

    // "/dashboard/layout/<id>" (the id one encoded path segment), with
    // "subjectId" when one is given. Throws LayoutLoadError ("Layout <id>
    // returned <status>") for another status or body, json::TypeError for a
    // field of the wrong kind and the client's HttpError for a failed request.
    static QString layoutPath(const QString& layoutId);
    QCoro::Task<LayoutSnapshot> getLayout(QString layoutId, std::optional<QString> subjectId) const;

    // POST "/dashboard/widgets/<shape id>/resync" (the id one encoded path
    // segment, no body, no error toast): asks the server to recompute a
    // tile's data before its module is fetched again. Throws the client's
    // HttpError for a failed request.
    static QString resyncPath(const QString& shapeId);
    QCoro::Task<> resyncWidget(QString shapeId) const;

private:
    DioClient* _client;
};

// The modules to refetch: only "*" when the wildcard grew (or is new),
// otherwise every module whose stamp is new or grew, in the current order.
QStringList computeDirtyModules(const FreshnessStamps& previous, const FreshnessStamps& current);
