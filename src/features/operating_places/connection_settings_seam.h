#pragma once

#include "data/planning/connection_stream_settings.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class DioClient;
class QWidget;

// The three calls of the connection settings the places pages make. The
// connections hub owns `ConnectionSettingsService`; until it is folded in,
// this small client over the shared client answers the same calls.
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

// What the connection settings page is opened with for one stream.
struct ConnectionSettingsTarget {
    QString title;
    std::optional<QString> connectionId;
    QString provider;
    QString product;
    bool connected = true;
    bool firstTime = false;
};

// Opens the connection settings page ("wizard:connection-settings") over
// `page` and completes when it is closed. The page belongs to the
// connections hub; until it lands this completes at once.
QCoro::Task<> openConnectionSettingsPage(QWidget* page, ConnectionSettingsTarget target);
