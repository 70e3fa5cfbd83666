#pragma once

#include "data/connections/connection_records.h"
#include "data/planning/connection_stream_settings.h"

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <stdexcept>

class DioClient;

// The members a stream write sends; unset members are left out of the body
// (never sent as null); an empty place list is sent as an empty array.
struct ConnectionStreamPatch {
    std::optional<QStringList> placeSubjectIds;
    std::optional<QString> webhookMode;
    std::optional<qint64> aggregationWindowMinutes;
    std::optional<qint64> cadenceMinutes;
    std::optional<QString> status;
    std::optional<QStringList> watchedSurfaces;

    Json toJson() const;
};

// What a stream write answered: the updated settings and, when the server
// changed the cadence asked for, its note.
struct ConnectionStreamPatchResult {
    ConnectionStreamSettings settings;
    std::optional<CadenceAdjustment> cadenceAdjustment;
};

// The reply of the attach-widget call. Every listed member is type-tested;
// only the outcome is kept.
struct AttachedWidget {
    QString outcome = QStringLiteral("created");

    bool isNew() const;
    // Throws json::TypeError for a member of the wrong type.
    static AttachedWidget fromJson(const Json& value);
};

// The client of the data streams behind connections, over the injected
// client: the connections' health report, the settings of the stream of a connection or of a product, the
// raw stream rows of a connection, the location-scoped streams, the operator
// places, the stream write and the dashboard widget of a new stream. Ids go
// into paths as one percent-encoded segment.
class ConnectionSettingsService {
public:
    // A stream write whose reply is not a JSON object (the write reached the
    // server; only its answer could not be read).
    struct UnexpectedReply : std::runtime_error {
        UnexpectedReply()
            : std::runtime_error("Unexpected PATCH response shape")
        { }
    };

    // A stream-widget reply that is not a JSON object.
    struct UnexpectedAttachReply : std::runtime_error {
        UnexpectedAttachReply()
            : std::runtime_error("Unexpected attach-widget response shape")
        { }
    };

    explicit ConnectionSettingsService(DioClient* client);

    // GET "/bios/connections/health-issues": the report's "issues" and
    // "quiet" lists (read from "data" when the body wraps the report in it;
    // a member that is not a list reads as empty, elements that are not
    // objects are skipped). Another shape or any failure gives an empty
    // report marked unavailable; a failure is logged as
    // "[ConnectionSettingsService] fetchHealthIssues error: ". Never throws.
    QCoro::Task<ConnectionHealthSnapshot> fetchHealthIssues() const;
    // The health report of a reply body, as above; none for another shape.
    static std::optional<ConnectionHealthSnapshot> healthSnapshotOf(const Json& body);

    // GET "/bios/input-streams/by-connection" (`connectionId`, and
    // `schemaTag` when not empty). None for a 404 or a reply that is not an
    // object; any other failure is logged and thrown again.
    QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByConnectionId(
        QString connectionId, std::optional<QString> schemaTag = {}) const;
    // GET "/bios/input-streams/by-product" (`provider`, and `product` when
    // not empty); as fetchByConnectionId().
    QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByProduct(
        std::optional<QString> product, QString provider) const;
    // The stream rows of one connection (raw objects), read in pages of 200
    // up to offset 2,000; rows of another connection are dropped. Failures
    // propagate.
    QCoro::Task<QList<Json>> fetchStreamsForConnection(QString connectionId) const;
    // PATCH "/bios/input-streams/{id}". Throws the client's HttpError for a
    // transport or HTTP failure and UnexpectedReply for an answer that is
    // not an object (the two are counted apart by the callers).
    QCoro::Task<ConnectionStreamPatchResult> patch(QString streamId, ConnectionStreamPatch changes) const;
    // POST "/bios/input-streams/{id}/attach-widget" with {"subjectName": ...}.
    // Throws HttpError, UnexpectedAttachReply or json::TypeError.
    QCoro::Task<AttachedWidget> attachWidget(QString streamId, QString subjectName) const;

    // A failure that means "no such record": an answer with status 404. A
    // failure without an answer (a refused connection) is a failure.
    static bool isNotFound(std::exception_ptr error);

    // The location-scoped streams, read in pages of 200 (at most 2,000) with
    // the location-scoped providers as filter; when that filter gives no row
    // at all, every stream, kept by its product or provider. Never throws: a
    // failure is logged and gives an empty list.
    QCoro::Task<QList<LocationScopedStream>> fetchLocationScopedStreams() const;
    // The usable places of "/bios/input-streams/places"; empty on failure.
    QCoro::Task<QList<OperatorPlace>> fetchOperatorPlaces() const;
    // PATCH "/bios/input-streams/{id}" with {"placeSubjectIds": ids}. Throws
    // HttpError for a transport or HTTP failure and UnexpectedReply for an
    // answer that is not an object.
    QCoro::Task<ConnectionStreamSettings> patchPlaces(QString streamId, QStringList placeSubjectIds) const;

private:
    // GET "/bios/input-streams" in pages of 200 up to offset 2,000, with the
    // connection id and the provider list when given; the object items of
    // every page in order. Stops at an empty page, at the total, at a short
    // page. Failures propagate.
    QCoro::Task<QList<Json>> fetchStreamPages(
        std::optional<QString> connectionId, std::optional<QString> providers) const;

    DioClient* _client;
};
