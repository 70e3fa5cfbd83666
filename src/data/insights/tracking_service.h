#pragma once

#include "base/json.h"
#include "net/paginated_response.h"
#include "net/pagination_params.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

class DioClient;

// A tracker type the client does not know ("Unknown tracker type: <type>").
class UnknownTrackerType : public std::invalid_argument {
public:
    explicit UnknownTrackerType(const QString& type);
};

// The leader's trackers: the sources the assistant follows per type
// ("news", "twitter", "youtube", "facebook", "instagram", "reddit"). Items
// stay untyped JSON objects the calling pages read. Stateless.
class TrackingService {
public:
    explicit TrackingService(DioClient* client);

    // One page of the type's items. Reads the paginated reply ({"data":
    // {"items", "pagination"}}) and the legacy ones (a wrapped object, a
    // bare list), which come as one page holding everything. Failures are
    // logged and passed on.
    QCoro::Task<PaginatedResponse<Json>> getTrackedItems(PaginationParams params, QString type);
    QCoro::Task<> deleteTrackedItem(QString id, QString type);

    // The path of a type; throws UnknownTrackerType.
    static QString endpoint(const QString& type);
    // The page a decoded reply gives (no request).
    static PaginatedResponse<Json> readPage(
        const Json& body, const PaginationParams& params, const QString& type);

private:
    static QCoro::Task<PaginatedResponse<Json>> fetchTrackedItems(
        DioClient* client, PaginationParams params, QString type);
    DioClient& client() const;
    DioClient* _client;
};
