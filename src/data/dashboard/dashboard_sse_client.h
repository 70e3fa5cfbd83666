#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DioClient;

// A dashboard card that the server failed to compute.
struct WidgetFailure {
    static constexpr const char* defaultMessage
        = "This card could not load. Our engineers have been notified.";

    QString module;
    std::optional<QString> shapeId;
    std::optional<QString> title;
    QString message = QString::fromLatin1(defaultMessage);

    // "module", "shapeId", "title"; the message from "error", else "message"
    // (a present "error" wins even when blank); the default message when the
    // chosen value is missing, null or blank.
    static WidgetFailure fromJson(const Json& json);

    // The trimmed title; else the module id in words ("inbox_queue": "Inbox
    // Queue"); "A card" without either.
    QString displayName() const;
    // The shape id when present (even empty), else the module id.
    QString key() const { return shapeId.value_or(module); }
};

// One event of the dashboard's event streams.
struct SseEvent {
    QString event;
    QString data;
    friend bool operator==(const SseEvent&, const SseEvent&) = default;
};

// Turns the bytes of a dashboard event stream into events, piece by piece.
// The dashboard's rules: a block is delivered only when it has an "event:"
// line and at least one "data:" line and an empty line closes it; names and
// data values are trimmed at both ends; several data lines are joined with
// a line feed; every other line is ignored. Lines end at LF, CRLF or a lone
// CR; they are cut on the bytes and each whole line is decoded, so the
// events never depend on where the reads split the bytes. Malformed UTF-8
// becomes replacement characters.
//
// An unfinished line, or the data of an unfinished block, longer than
// maxLineBytes (no module is that large) stops the reader: overflowed()
// then tells the caller to end the stream with an error, and every further
// byte is ignored. What it holds: the unfinished line and block (at most
// maxLineBytes each) and the events of the piece fed, about 6 times the
// piece's bytes when it is all empty events.
class SseEventReader {
public:
    static constexpr qsizetype maxLineBytes = 16 * 1024 * 1024;

    QList<SseEvent> feed(QByteArrayView bytes);
    // The input ended: a block no empty line closed is dropped.
    void finish();

    bool overflowed() const { return _overflowed; }
    // The bytes held for the unfinished line and block.
    qsizetype bufferedBytes() const { return _line.size() + _dataBytes; }

private:
    void takeLine(QByteArrayView line, QList<SseEvent>& out);
    void overflow();

    QByteArray _line;
    bool _afterCarriageReturn = false;
    bool _overflowed = false;
    std::optional<QString> _name;
    QString _data;
    qsizetype _dataBytes = 0; // the UTF-8 length of the block's data lines
    bool _dataSeen = false;
};

// The events of a complete stream body.
QList<SseEvent> readSseEvents(const QByteArray& body);

// One module the stream delivered.
struct DashboardModuleUpdate {
    QString module;
    std::optional<QString> shapeId;
    Json data; // an object, handed unchanged to the providers
    QString hash; // empty when absent or null
    QDateTime computedAt;
    bool fromCache = false; // only the JSON literal true

    // Throws json::TypeError when "module", "data" or "computedAt" is missing,
    // of the wrong kind or (the time) does not parse.
    static DashboardModuleUpdate fromJson(const Json& json);
};

// The dashboard's module stream on the general API host. Holds only the
// HTTP client; every call sends its own request.
class DashboardSseClient {
public:
    // Told each update; answering false cancels the stream (the response is
    // closed and nothing more is delivered).
    using UpdateSink = std::function<bool(const DashboardModuleUpdate& update)>;

    // Milliseconds on a clock that never goes back: what bounds the
    // stream's log lines per window (a test passes its own).
    using LogClock = std::function<qint64()>;

    // Without a clock, the process's monotonic one.
    explicit DashboardSseClient(DioClient* client, LogClock logClock = {});

    // "/dashboard/stream" with "full=true", "subject_id=" and "modules=" (ids
    // joined with bare commas) as they apply; values are percent-encoded.
    static QString streamPath(
        const std::optional<QString>& subjectId, const std::optional<QStringList>& modules, bool fullRefresh);
    static QString refreshPath(const QString& module, const std::optional<QString>& subjectId);

    // Reads the stream until "complete", its end or a cancel. Throws the
    // request's or the stream's error after logging it.
    QCoro::Task<> streamAllModules(std::optional<QString> subjectId, std::optional<QStringList> modules,
        bool fullRefresh, UpdateSink onUpdate) const;

    // The first module update of a one-module recomputation; none for a
    // "module-error", a response without an update or any failure. Never throws.
    QCoro::Task<std::optional<DashboardModuleUpdate>> refreshModule(
        QString module, std::optional<QString> subjectId) const;

private:
    DioClient* _client;
    LogClock _logClock;
};

// What the dashboard's streams report beside their updates, for the rest of
// the application to listen to (the failed-card bus does).
class DashboardStreamNotices : public QObject {
    Q_OBJECT
public:
    static DashboardStreamNotices& instance();

Q_SIGNALS:
    // A "module-error" event: the server failed to compute a card.
    void moduleFailed(const WidgetFailure& failure);

private:
    DashboardStreamNotices() = default;
};

// A "module-error" event's data as a moduleFailed() notice; unreadable data
// is dropped silently.
void publishDashboardModuleFailure(const QString& data);

Q_DECLARE_METATYPE(WidgetFailure)
