#include "fake_host.h"

#include "fake_http_connection.h"
#include "fake_wait.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <exception>

FakeHost::FakeHost(QObject* parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
    , _webSocketServer(
          new QWebSocketServer(QStringLiteral("FakeHost"), QWebSocketServer::NonSecureMode, this))
    , _settleProbe([this] { return busySinceAsked(); })
{
    connect(_server, &QTcpServer::newConnection, this, &FakeHost::acceptConnections);
    connect(_webSocketServer, &QWebSocketServer::newConnection, this, &FakeHost::acceptWebSockets);
}

FakeHost::~FakeHost()
{
    stop();
}

bool FakeHost::start()
{
    if (isListening())
        return true;
    if (!_server->listen(QHostAddress::LocalHost, 0)) {
        qWarning("FakeHost: HTTP listener failed: %s", qPrintable(_server->errorString()));
        return false;
    }
    if (!_webSocketServer->listen(QHostAddress::LocalHost, 0)) {
        qWarning("FakeHost: WebSocket listener failed: %s", qPrintable(_webSocketServer->errorString()));
        _server->close();
        return false;
    }
    return true;
}

void FakeHost::stop()
{
    _server->close();
    _webSocketServer->close();
    for (const QPointer<FakeHttpConnection>& connection : std::as_const(_connections)) {
        if (connection)
            connection->closeGracefully();
    }
    for (QWebSocket* socket : findChildren<QWebSocket*>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

bool FakeHost::isListening() const
{
    return _server->isListening();
}

QUrl FakeHost::url() const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(port());
    return u;
}

QUrl FakeHost::url(const QString& pathAndQuery) const
{
    return QUrl(url().toString() + pathAndQuery);
}

quint16 FakeHost::port() const
{
    return _server->serverPort();
}

void FakeHost::on(const QByteArray& method, const QString& pattern, Handler handler)
{
    _routes.append({ method, pattern, std::move(handler) });
}

void FakeHost::onReply(const QByteArray& method, const QString& pattern, const FakeReply& reply)
{
    on(method, pattern, [reply](const FakeRequest&, FakeResponder& responder) { responder.send(reply); });
}

void FakeHost::onJson(const QByteArray& method, const QString& pattern, int status, const Json& body)
{
    onReply(method, pattern, FakeReply::json(status, body));
}

void FakeHost::onSequence(const QByteArray& method, const QString& pattern, const QList<FakeReply>& replies)
{
    if (replies.isEmpty()) {
        qWarning("FakeHost: empty reply sequence for %s %s ignored", method.constData(), qPrintable(pattern));
        return;
    }
    auto next = std::make_shared<qsizetype>(0);
    on(method, pattern, [replies, next](const FakeRequest&, FakeResponder& responder) {
        const qsizetype index = std::min(*next, replies.size() - 1);
        ++*next;
        responder.send(replies[index]);
    });
}

void FakeHost::clearRoutes()
{
    _routes.clear();
    _webSocketRoutes.clear();
}

bool FakeHost::matches(const FakeRequest& request, const QByteArray& method, const QString& pattern)
{
    return (method == "*" || method == request.method) && fakeMatchPath(pattern, request.rawPath).has_value();
}

QList<FakeRequest> FakeHost::requests() const
{
    return _record;
}

QList<FakeRequest> FakeHost::requests(const QByteArray& method, const QString& pattern) const
{
    QList<FakeRequest> out;
    for (const FakeRequest& request : _record) {
        if (matches(request, method, pattern))
            out.append(request);
    }
    return out;
}

QList<FakeRequest> FakeHost::unmatched() const
{
    QList<FakeRequest> out;
    for (const FakeRequest& request : _record) {
        if (!request.matched)
            out.append(request);
    }
    return out;
}

int FakeHost::count() const
{
    return int(_record.size());
}

int FakeHost::count(const QByteArray& method, const QString& pattern) const
{
    return int(requests(method, pattern).size());
}

FakeRequest FakeHost::lastRequest() const
{
    return _record.isEmpty() ? FakeRequest() : _record.last();
}

FakeRequest FakeHost::lastRequest(const QByteArray& method, const QString& pattern) const
{
    for (auto it = _record.crbegin(); it != _record.crend(); ++it) {
        if (matches(*it, method, pattern))
            return *it;
    }
    return {};
}

bool FakeHost::waitForRequests(int n, int timeoutMs) const
{
    return fakeWaitFor([&] { return count() >= n; }, timeoutMs);
}

bool FakeHost::waitForRequests(const QByteArray& method, const QString& pattern, int n, int timeoutMs) const
{
    return fakeWaitFor([&] { return count(method, pattern) >= n; }, timeoutMs);
}

void FakeHost::clearRecord()
{
    _record.clear();
    _webSockets.clear();
}

bool FakeHost::busySinceAsked()
{
    quint64 activity = _activity + quint64(_requestCount) + quint64(_webSocketCount);
    bool busy = _server->hasPendingConnections() || _webSocketServer->hasPendingConnections();
    for (const QPointer<FakeHttpConnection>& connection : std::as_const(_connections)) {
        if (!connection)
            continue;
        activity += connection->activity();
        busy = busy || connection->isBusy();
    }
    busy = busy || activity != _activitySeen;
    _activitySeen = activity;
    return busy;
}

bool FakeHost::settle(std::chrono::milliseconds quiet) const
{
    return fakeSettle(quiet);
}

bool FakeHost::expectNoRequest(
    const QByteArray& method, const QString& pattern, std::chrono::milliseconds quiet) const
{
    const int before = count(method, pattern);
    // A thread still busy at the cap proves nothing: that is no pass.
    const bool settled = settle(quiet);
    return settled && count(method, pattern) == before;
}

int FakeHost::openConnectionCount() const
{
    int open = 0;
    for (const QPointer<FakeHttpConnection>& connection : _connections) {
        if (connection && connection->isOpen())
            ++open;
    }
    return open;
}

QUrl FakeHost::webSocketUrl(const QString& pathAndQuery) const
{
    QUrl u;
    u.setScheme(QStringLiteral("ws"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(webSocketPort());
    return QUrl(u.toString() + pathAndQuery);
}

QUrl FakeHost::webSocketUrlOnHttpPort(const QString& pathAndQuery) const
{
    QUrl u = url();
    u.setScheme(QStringLiteral("ws"));
    return QUrl(u.toString() + pathAndQuery);
}

quint16 FakeHost::webSocketPort() const
{
    return _webSocketServer->serverPort();
}

void FakeHost::onWebSocket(const QString& pattern, WebSocketHandler handler)
{
    _webSocketRoutes.append({ pattern, std::move(handler) });
}

void FakeHost::setWebSocketSubprotocols(const QStringList& protocols)
{
    _webSocketServer->setSupportedSubprotocols(protocols);
}

FakeWebSocket FakeHost::lastWebSocket() const
{
    return _webSockets.isEmpty() ? FakeWebSocket() : _webSockets.last();
}

bool FakeHost::waitForWebSockets(int n, int timeoutMs) const
{
    return fakeWaitFor([&] { return _webSockets.size() >= n; }, timeoutMs);
}

void FakeHost::acceptConnections()
{
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        ++_activity;
        auto* connection = new FakeHttpConnection(
            socket, ++_connectionCount,
            [this](FakeRequest& request, FakeResponder& responder) { dispatch(request, responder); }, this);
        _connections.removeIf([](const QPointer<FakeHttpConnection>& c) { return c.isNull(); });
        _connections.append(connection);
    }
}

void FakeHost::dispatch(FakeRequest& request, FakeResponder& responder)
{
    request.sequence = ++_requestCount;
    Handler handler;
    for (auto it = _routes.crbegin(); it != _routes.crend(); ++it) {
        if (it->method != "*" && it->method != request.method)
            continue;
        if (auto captures = fakeMatchPath(it->pattern, request.rawPath)) {
            request.params = *captures;
            request.matched = true;
            handler = it->handler; // a copy: the handler may change the routes
            break;
        }
    }
    _record.append(request);
    if (!handler) {
        responder.reply(404, { { "Content-Type", "text/plain" } },
            "No route for " + request.method + ' ' + request.rawTarget.toUtf8() + '\n');
        return;
    }
    try {
        handler(request, responder);
    } catch (const std::exception& e) {
        qWarning("FakeHost: handler for %s %s threw: %s", request.method.constData(),
            qPrintable(request.rawTarget), e.what());
        responder.reply(500, { { "Content-Type", "text/plain" } }, QByteArray("Handler failed: ") + e.what());
    }
}

void FakeHost::acceptWebSockets()
{
    while (QWebSocket* raw = _webSocketServer->nextPendingConnection()) {
        raw->setParent(this);
        FakeWebSocket socket = FakeWebSocket::attach(raw, ++_webSocketCount);
        _webSockets.append(socket);
        WebSocketHandler handler;
        for (auto it = _webSocketRoutes.crbegin(); it != _webSocketRoutes.crend(); ++it) {
            if (auto captures = fakeMatchPath(it->pattern, socket.rawPath())) {
                socket.setParams(*captures);
                handler = it->handler;
                break;
            }
        }
        if (!handler) {
            qWarning("FakeHost: no WebSocket route for %s", qPrintable(socket.rawPath()));
            socket.close(1008, QStringLiteral("No route"));
            continue;
        }
        handler(socket);
    }
}
