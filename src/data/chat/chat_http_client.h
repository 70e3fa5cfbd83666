#pragma once

#include "net/http_request.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

// A request of the chat service to the assistant or general API host, sent
// outside the shared client: only the headers given here go out (no client
// headers, no error toasts, no 401 refresh). Redirects are not followed, so
// the credentials never travel to another origin.
struct ChatHttpRequest {
    ChatHttpRequest() = default; // not an aggregate: passed by value into coroutines
    QByteArray method = "GET";
    QUrl url = {};
    HttpHeaders headers = {};
    QByteArray body = {};
    // The whole exchange must finish within this time; none: no limit.
    std::optional<std::chrono::milliseconds> timeout = {};
    // A stream's status must arrive within this time, however long the
    // stream then runs; none: no limit.
    std::optional<std::chrono::milliseconds> headTimeout = std::chrono::seconds(120);
};

// An answer with its status; any status counts as an answer.
struct ChatHttpResult {
    int status = 0;
    QByteArray body = {};
};

// No answer arrived: the connection failed, the time-out passed, or the
// client was closed. `what()` holds the reason.
class ChatHttpError : public std::runtime_error {
public:
    enum class Kind { connection, timeout, cancelled };
    ChatHttpError(Kind kind, const QString& detail)
        : std::runtime_error(detail.toStdString())
        , _kind(kind)
    { }
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// The body of an answer as it arrives. Pieces, the end and a break are
// reported through the callbacks given to listen(); pieces that arrived
// before listen() are delivered first, on the next event-loop turn.
class ChatHttpStream : public QObject {
    Q_OBJECT
public:
    using DataHandler = std::function<void(const QByteArray& piece)>;
    using EndHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const QString& error)>;

    ~ChatHttpStream() override;

    int status() const { return _status; }

    // At most one listener; callbacks run on the event loop, never inside
    // listen() itself.
    void listen(DataHandler onData, EndHandler onEnd, ErrorHandler onError);
    // Stops the transfer; no callback runs afterwards.
    void cancel();
    bool isCancelled() const { return _cancelled; }

Q_SIGNALS:
    // The status and headers are in, or the request failed before them.
    void headReady();

private:
    friend class ChatHttpClient;
    explicit ChatHttpStream(QNetworkReply* reply, QObject* parent);
    void onMetaData();
    void onFinished();
    void drain();

    QPointer<QNetworkReply> _reply = {};
    DataHandler _onData;
    EndHandler _onEnd;
    ErrorHandler _onError;
    int _status = 0;
    bool _headSeen = false;
    bool _listening = false;
    bool _finished = false;
    bool _cancelled = false;
    bool _ended = false;
    bool _headTimedOut = false;
    QString _failure = {};
};

// The stream of a 200 answer, or the whole body of any other status.
struct ChatHttpStreamOpen {
    int status = 0;
    QByteArray body = {}; // set when status != 200
    QPointer<ChatHttpStream> stream = {}; // set when status == 200; owned by the client
};

// One client per turn (or per request); close() aborts all its requests.
class ChatHttpClient : public QObject {
    Q_OBJECT
public:
    // The longest answer send() keeps; a longer one fails the request.
    static constexpr qint64 maxBodyBytes = 32LL * 1024 * 1024;
    // The most of a refused stream's body kept for its error text.
    static constexpr qint64 maxRefusalBytes = 1024 * 1024;

    explicit ChatHttpClient(QObject* parent = nullptr);
    ~ChatHttpClient() override;

    // Throws ChatHttpError when no answer arrived.
    QCoro::Task<ChatHttpResult> send(ChatHttpRequest request);
    // Resolves once the status is known. Throws ChatHttpError when the
    // request failed before any answer.
    QCoro::Task<ChatHttpStreamOpen> openStream(ChatHttpRequest request);

    // Aborts every request; requests made afterwards fail at once.
    void close();
    bool isClosed() const { return _closed; }

private:
    QNetworkReply* start(const ChatHttpRequest& request);

    QNetworkAccessManager* _network;
    bool _closed = false;
};
