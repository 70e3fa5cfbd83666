#pragma once

#include "data/planning/connection_stream_settings.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class DioClient;

// The connection settings calls the places pages make over the injected
// client: the location-scoped streams, the operator places and the stream's
// place patch.
class ConnectionSettingsService {
public:
    // A stream write whose reply is not a JSON object (the write reached the
    // server; only its answer could not be read).
    struct UnexpectedReply : std::runtime_error {
        UnexpectedReply()
            : std::runtime_error("Unexpected PATCH response shape")
        { }
    };

    explicit ConnectionSettingsService(DioClient* client);

    // The location-scoped streams, read in pages of 200 (at most 2,000); when
    // the provider filter gives none, all streams filtered by their product.
    // Never throws: a failure is logged and gives an empty list.
    QCoro::Task<QList<LocationScopedStream>> fetchLocationScopedStreams() const;
    // The usable places of "/bios/input-streams/places"; empty on failure.
    QCoro::Task<QList<OperatorPlace>> fetchOperatorPlaces() const;
    // PATCH "/bios/input-streams/{id}" with {"placeSubjectIds": ids}. Throws
    // HttpError for a transport or HTTP failure and UnexpectedReply for an
    // answer that is not an object.
    QCoro::Task<ConnectionStreamSettings> patchPlaces(QString streamId, QStringList placeSubjectIds) const;

private:
    DioClient* _client;
};
