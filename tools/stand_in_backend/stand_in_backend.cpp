#include "stand_in_backend.h"

#include "stand_in_routes.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

StandInRequest toRequest(const QHttpServerRequest& request)
{
    StandInRequest out;
    out.method = methodName(request.method());
    out.path = request.url().path(QUrl::FullyDecoded);
    out.encodedPath = request.url().path(QUrl::FullyEncoded);
    out.query = request.query();
    out.headers = request.headers();
    out.body = request.body();
    return out;
}

void send(const StandInReply& reply, QHttpServerResponder& responder)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeBody(reply.body);
}

// Whether the request asked for its connection to end with the reply
// ("Connection: close", among other tokens of the list perhaps).
bool asksToClose(const StandInRequest& request)
{
    const QList<QByteArray> tokens = request.header("Connection").split(',');
    return std::any_of(tokens.cbegin(), tokens.cend(),
        [](const QByteArray& token) { return token.trimmed().compare("close", Qt::CaseInsensitive) == 0; });
}

} // namespace

StandInBackend::StandInBackend(QObject* parent)
    : StandInBackend(Options {}, parent)
{ }

namespace {

// Answers every request through one handler. A reply the handler sends
// through the responder is written whole; a streamed one goes to a writer
// of its own on the request's socket (Qt's responder writes one body).
class StandInHttpServer final : public QAbstractHttpServer {
public:
    using Responder = std::function<QHttpServerResponder()>;
    using Handler = std::function<void(
        const QHttpServerRequest& request, QTcpSocket* socket, const Responder& responder)>;
    explicit StandInHttpServer(Handler handler)
        : _handler(std::move(handler))
    { }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        _handler(request, socket, [this, &request, socket] { return makeResponder(request, socket); });
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    Handler _handler;
};

// The listening socket of a host: a connection whose first request asks
// for a WebSocket goes to `webSockets`, every other one to the HTTP server
// bound to this listener.
class StandInListener final : public QTcpServer {
public:
    StandInListener(QWebSocketServer* webSockets, QObject* parent)
        : QTcpServer(parent)
        , _webSockets(webSockets)
    { }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            socket->deleteLater();
            return;
        }
        auto decided = std::make_shared<bool>(false);
        const auto route = [this, socket, decided] {
            const QByteArray head = socket->peek(8192);
            if (*decided || !head.contains("\r\n\r\n"))
                return;
            *decided = true;
            socket->disconnect(this);
            if (head.toLower().contains("\r\nupgrade: websocket")) {
                _webSockets->handleConnection(socket);
                return;
            }
            addPendingConnection(socket);
            Q_EMIT newConnection();
            QTimer::singleShot(0, socket, [socket] {
                if (socket->bytesAvailable() > 0)
                    Q_EMIT socket->readyRead();
            });
        };
        connect(socket, &QTcpSocket::readyRead, this, route);
        // Until it is handed on, a connection that goes is this listener's to delete.
        connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
    }

private:
    QWebSocketServer* _webSockets;
};

} // namespace

StandInBackend::StandInBackend(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _accounts(_options.password, _options.tokenLifetimeSeconds)
{
    registerStandInRoutes(*this);
}

StandInBackend::~StandInBackend() = default;

void StandInBackend::print(const QString& line) const
{
    if (_options.console)
        _options.console(line);
}

StandInRouter& StandInBackend::router(Host host)
{
    return _routers[static_cast<std::size_t>(host)];
}

void StandInBackend::onWebSocket(Host host, const QString& pathPrefix, WebSocketHandler handler)
{
    _webSocketRoutes[static_cast<std::size_t>(host)].append({ pathPrefix, std::move(handler) });
}

void StandInBackend::acceptWebSockets(std::size_t host, QWebSocketServer* server)
{
    while (server->hasPendingConnections()) {
        QWebSocket* socket = server->nextPendingConnection();
        socket->setParent(this);
        // The client sends audio in chunks of a tenth of a second and short
        // JSON messages; Qt would take a message of up to 2 GiB.
        constexpr quint64 maxMessageBytes = 1 << 20;
        socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxMessageBytes);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        const QString path = socket->requestUrl().path();
        const WebSocketHandler* chosen = nullptr;
        qsizetype longest = -1;
        for (const auto& [prefix, handler] : _webSocketRoutes[host]) {
            if (path.startsWith(prefix) && prefix.size() > longest) {
                chosen = &handler;
                longest = prefix.size();
            }
        }
        print(QStringLiteral("[stand-in] WebSocket ") + path
            + (chosen ? QString() : QStringLiteral(" -> 1008")));
        if (!chosen) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no such socket"));
            continue;
        }
        (*chosen)(socket);
    }
}

void StandInBackend::startStream(QTcpSocket* socket, StandInReply reply)
{
    _streams.removeIf([](const QPointer<StandInStreamWriter>& w) { return w.isNull(); });
    auto* writer = new StandInStreamWriter(socket, std::move(reply), _options.streamPaceMs, this);
    _streams.append(writer);
    writer->start();
}

void StandInBackend::endStreams(const QString& key)
{
    const QList<QPointer<StandInStreamWriter>> streams = _streams;
    for (const QPointer<StandInStreamWriter>& writer : streams) {
        if (writer && writer->key() == key)
            writer->end();
    }
}

qsizetype StandInBackend::liveStreams() const
{
    return std::count_if(
        _streams.begin(), _streams.end(), [](const QPointer<StandInStreamWriter>& w) { return !w.isNull(); });
}

quint16 StandInBackend::port(Host host) const
{
    return _ports[static_cast<std::size_t>(host)];
}

QUrl StandInBackend::baseUrl(Host host) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port(host)));
}

bool StandInBackend::start(quint16 portBase)
{
    for (std::size_t i = 0; i < _servers.size(); ++i) {
        StandInRouter* routes = &_routers[i];
        auto server = std::make_unique<StandInHttpServer>(
            [this, routes](const QHttpServerRequest& request, QTcpSocket* socket,
                const StandInHttpServer::Responder& responder) {
                const StandInRequest parsed = toRequest(request);
                StandInReply reply = routes->dispatch(parsed);
                print(QStringLiteral("[stand-in] ") + QString::fromLatin1(parsed.method) + QLatin1Char(' ')
                    + parsed.path + QStringLiteral(" -> ") + QString::number(reply.status)
                    + (reply.streamed ? QStringLiteral(" (streamed)") : QString()));
                if (reply.streamed) {
                    startStream(socket, std::move(reply));
                    return;
                }
                {
                    QHttpServerResponder out = responder();
                    send(reply, out);
                }
                // The reply is written to the socket by now; disconnecting
                // sends what is still buffered and then closes.
                if (asksToClose(parsed))
                    socket->disconnectFromHost();
            });
        auto* webSockets
            = new QWebSocketServer(QStringLiteral("stand-in"), QWebSocketServer::NonSecureMode, this);
        webSockets->setSupportedSubprotocols({ QStringLiteral("websocket") });
        connect(webSockets, &QWebSocketServer::newConnection, this,
            [this, i, webSockets] { acceptWebSockets(i, webSockets); });
        auto* listener = new StandInListener(webSockets, server.get());
        const quint16 wanted = portBase == 0 ? 0 : quint16(portBase + i);
        if (!listener->listen(QHostAddress::LocalHost, wanted))
            return false;
        server->bind(listener);
        const quint16 bound = listener->serverPort();
        _ports[i] = bound;
        _servers[i] = std::move(server);
    }
    return true;
}

StandInBackend::Caller StandInBackend::authenticate(const StandInRequest& request)
{
    Caller caller;
    const QString token = request.bearerToken();
    if (token.isEmpty()) {
        caller.refusal = StandInReply::error(
            401, QStringLiteral("unauthorized"), QStringLiteral("Missing bearer token"));
        return caller;
    }
    const std::optional<StandInAccounts::Session> session = _accounts.sessionFor(token);
    StandInAccount* account = session ? _accounts.byId(session->accountId) : nullptr;
    if (!session || !account) {
        caller.refusal = StandInReply::error(
            401, QStringLiteral("invalid_token"), QStringLiteral("Token expired or invalid"));
        return caller;
    }
    const QString brand = QString::fromUtf8(request.header("X-Brand"));
    if (!brand.isEmpty() && !session->brand.isEmpty() && brand != session->brand) {
        caller.refusal = StandInReply::error(401, QStringLiteral("token_brand_mismatch"),
            QStringLiteral("This session belongs to another app"));
        return caller;
    }
    caller.account = account;
    caller.session = *session;
    return caller;
}

QString StandInBackend::leaderFor(const Caller& caller, const StandInRequest& request)
{
    if (!caller.account)
        return QString();
    const std::string effected = request.header("X-Tarvenix-Effected-Id").toStdString();
    if (effected.empty() || QString::fromStdString(effected) == caller.account->id)
        return caller.account->id;
    const Json* memberships = json::find(caller.account->sessionContext, "teamMemberships");
    if (memberships && memberships->is_array()) {
        for (const Json& membership : *memberships) {
            if (membership.is_object() && membership.value("leaderId", std::string()) == effected)
                return QString::fromStdString(effected);
        }
    }
    return caller.account->id;
}

StandInWorld& StandInBackend::worldOf(const QString& leader)
{
    if (_worlds.has(leader))
        return _worlds.of(leader);
    QString ownerName;
    if (const StandInAccount* account = _accounts.byId(leader)) {
        ownerName = account->name;
    } else {
        // A leader without an account of its own here: named by the
        // memberships that reach it.
        for (const StandInAccount& account : _accounts.all()) {
            const Json* memberships = json::find(account.sessionContext, "teamMemberships");
            for (const Json& m : memberships && memberships->is_array() ? *memberships : Json::array()) {
                if (m.is_object() && m.value("leaderId", std::string()) == leader.toStdString())
                    ownerName = QString::fromStdString(m.value("leaderName", std::string()));
            }
        }
    }
    return _worlds.of(leader, ownerName);
}
