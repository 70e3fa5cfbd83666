#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

// One request as a route of the stand-in backend sees it.
struct StandInRequest {
    QByteArray method; // "GET", "POST", ...
    QString path; // decoded
    // As sent, percent-encoded: routes match its segments, so that an
    // encoded "/" stays inside its segment (empty: `path` is matched).
    QString encodedPath;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHash<QString, QString> params; // ":name" segments of the matched route

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when missing
    QString queryValue(const QString& key) const; // fully decoded
    // The body as a JSON object; an empty object when it is not one.
    Json json() const;
    // The token of an "Authorization: Bearer <token>" header; empty without one.
    QString bearerToken() const;
};

// The answer of a route.
struct StandInReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // A streamed reply: `pieces` go out one by one on a connection kept
    // open (chunked transfer), the backend's stream pace apart, and the
    // connection closes after the last; `body` is not used then. A client
    // that goes mid-stream, or StandInBackend::endStreams(streamKey), ends
    // it early; `onEnd` then learns how many pieces were written.
    QList<QByteArray> pieces;
    bool streamed = false;
    QString streamKey;
    std::function<void(qsizetype written, bool complete)> onEnd;
    // A stream without an end (a live feed): each piece is made by
    // `nextPiece` when it is due, so nothing is held up front, and the
    // stream runs until the client goes or endStreams() ends it. `pieces`
    // is not used then. A client that reads slower than the pace gets no
    // new piece until most of what is queued for it has left.
    std::function<QByteArray(qsizetype index)> nextPiece;
    // The pause between pieces; negative: the backend's stream pace.
    int paceMs = -1;
    // A streamed reply held back this long before its head is written, as
    // a slow server answers; a client that goes meanwhile ends it.
    int holdMs = 0;
    // Set by passOn(): the route leaves the request to the routes after it.
    bool passedOn = false;

    static StandInReply json(int status, const Json& body);
    static StandInReply html(int status, const QString& page);
    static StandInReply redirect(const QString& location);
    // A media file whole, or the one byte range a player asks for ("Range:
    // bytes=first-last", either end open), so that it can seek.
    static StandInReply media(const StandInRequest& request, const QByteArray& type, const QByteArray& body);
    static StandInReply stream(const QByteArray& contentType, QList<QByteArray> pieces);
    static StandInReply endlessStream(
        const QByteArray& contentType, int paceMs, std::function<QByteArray(qsizetype index)> nextPiece);
    // {"status": "error", "error": code, "message": message}
    static StandInReply error(int status, const QString& code, const QString& message);
    // Not this route's request: the next matching route answers it.
    static StandInReply passOn();
};

// The routes of one host, matched by method and path. A pattern is a path
// whose ":name" segments match any one non-empty segment.
class StandInRouter {
public:
    using Handler = std::function<StandInReply(const StandInRequest& request)>;

    void on(const QByteArray& method, const QString& pattern, Handler handler);
    // The reply of the first matching route that does not pass the request
    // on; a JSON 404 when none answers.
    StandInReply dispatch(StandInRequest request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    static std::optional<QHash<QString, QString>> match(const QStringList& pattern, const QString& path);

    QList<Route> _routes;
};

class QTcpSocket;
class QTimer;

// Writes one streamed reply on a socket it does not own: the status line
// and headers at once, then each piece as one chunk, `paceMs` apart, then
// the closing chunk, and closes the connection. A socket that closes or
// fails first ends it early; end() does so on purpose (a stopped run).
// Deletes itself when done.
class StandInStreamWriter final : public QObject {
public:
    StandInStreamWriter(QTcpSocket* socket, StandInReply reply, int paceMs, QObject* parent);
    ~StandInStreamWriter() override;

    const QString& key() const { return _reply.streamKey; }
    void start();
    // Bytes a client may leave unread before an endless stream waits for it.
    static constexpr qint64 maxQueuedBytes = 256 * 1024;
    // Stops after the piece in flight and closes the connection.
    void end();

private:
    void writeHead();
    void writeNext();
    bool endless() const { return bool(_reply.nextPiece); }
    // `peerGone`: the client hung up, so nothing more is written.
    void finish(bool complete, bool peerGone = false);

    QPointer<QTcpSocket> _socket;
    StandInReply _reply;
    int _paceMs;
    qsizetype _written = 0;
    bool _finished = false;
    QTimer* _timer;
};
