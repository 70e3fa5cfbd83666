#pragma once

// FakeHost: a real HTTP/1.1 server on 127.0.0.1 (port 0) with a WebSocket
// listener beside it, for tests that drive the client's network code
// against a scripted server with byte-level control over the answers.
//
//     FakeHost host;
//     QVERIFY(host.start());
//     host.onJson("GET", "/conversations/:id", 200, Json {{"data", {{"id", "c1"}}}});
//     host.onSequence("POST", "/auth/refresh", {FakeReply::json(401, Json::object()),
//                                               FakeReply::json(200, Json {{"token", "t2"}})});
//     FakeResponder stream;
//     host.on("POST", "/conversation/respond", [&](const FakeRequest& req, FakeResponder& r) {
//         r.startStream(200, {{"Content-Type", "text/event-stream"}});
//         r.write("data: {\"type\":\"tok");   // split a line anywhere
//         stream = r;                          // keep writing after the handler returned
//     });
//     ... point the client's base address at host.url() and run it ...
//     QVERIFY(host.waitForRequests("POST", "/conversation/respond", 1));
//     QCOMPARE(host.lastRequest().header("authorization"), QByteArray("Bearer t"));
//     stream.write("en\"}\n\n");
//     stream.end();
//
//     // A stream the client must see break: declare a length (FakeStreamMode).
//     host.onReply("GET", "/dashboard/stream",
//                  FakeReply::stream(200, {{FakeSse::event("module-update", Json {{"module", "tasks"}}), 0}},
//                                    FakeStreamEnd::Abort, FakeStreamMode::Length));
//
//     host.onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket& ws) {
//         ws.onText([](FakeWebSocket& s, const QString& m) { s.sendText(m); });
//     });
//     socket.open(host.webSocketUrl("/tarvenix/ws/s1?token=abc"));
//
// Everything runs on the thread's event loop; the wait functions spin it
// (test side only). The host closes every connection when it is destroyed.

#include "base/json.h"
#include "fake_request.h"
#include "fake_responder.h"
#include "fake_wait.h"
#include "fake_web_socket.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QTcpServer;
class QWebSocketServer;
class FakeHttpConnection;

class FakeHost : public QObject {
    Q_OBJECT
public:
    // A route handler. It answers through `responder`, now or later; a
    // handler that throws gets a 500 answer and a warning.
    using Handler = std::function<void(const FakeRequest& request, FakeResponder& responder)>;
    // Called when a client opened a WebSocket on a matching path.
    using WebSocketHandler = std::function<void(FakeWebSocket& socket)>;

    explicit FakeHost(QObject* parent = nullptr);
    ~FakeHost() override;

    // Listens on 127.0.0.1 with ports chosen by the system. False when a
    // listener could not start.
    bool start();
    // Closes both listeners and every open connection; the ports then
    // refuse connections (the "server cannot be reached" case).
    void stop();
    bool isListening() const;

    QUrl url() const; // http://127.0.0.1:PORT
    // url() followed by `pathAndQuery` ("/a/b?x=1"), taken as written.
    QUrl url(const QString& pathAndQuery) const;
    quint16 port() const;

    // --- Routes. The newest matching route answers. `method` is compared
    // exactly ("GET"); "*" matches any method. Patterns: see fakeMatchPath.
    // A request no route matches gets a 404 and is recorded as unmatched.
    void on(const QByteArray& method, const QString& pattern, Handler handler);
    void onReply(const QByteArray& method, const QString& pattern, const FakeReply& reply);
    void onJson(const QByteArray& method, const QString& pattern, int status, const Json& body);
    // The n-th matching request gets the n-th reply; the last one repeats.
    void onSequence(const QByteArray& method, const QString& pattern, const QList<FakeReply>& replies);
    void clearRoutes();

    // --- The record of every request handed to a route (or answered 404), in
    // order. A request is recorded once its body is complete and the answer
    // to the previous request on its connection is done.
    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const QByteArray& method, const QString& pattern) const;
    QList<FakeRequest> unmatched() const;
    int count() const;
    int count(const QByteArray& method, const QString& pattern) const;
    // The newest request (matching method and pattern); an empty request when none.
    FakeRequest lastRequest() const;
    FakeRequest lastRequest(const QByteArray& method, const QString& pattern) const;
    // Spin the event loop until at least `n` requests (matching) were recorded.
    bool waitForRequests(int n, int timeoutMs = 5000) const;
    bool waitForRequests(const QByteArray& method, const QString& pattern, int n, int timeoutMs = 5000) const;
    // Forgets the recorded requests and WebSockets (routes stay).
    void clearRecord();

    // --- Quiet checks. Every live host takes part in fakeSettle (see
    // fake_wait.h for what settled means); these are its shorthands.
    // Runs the event loop until the thread and every host have settled.
    [[nodiscard]] bool settle(std::chrono::milliseconds quiet = fakeSettleQuiet) const;
    // Settles, then tells whether no request matching was recorded
    // meanwhile (a request the code had already queued counts: it arrives
    // during the settle); false as well when the thread was still busy at
    // the cap. `quiet` widens the window for a slower chain.
    [[nodiscard]] bool expectNoRequest(const QByteArray& method, const QString& pattern,
        std::chrono::milliseconds quiet = fakeSettleQuiet) const;

    // TCP connections accepted since start, and those still open.
    int connectionCount() const { return _connectionCount; }
    int openConnectionCount() const;

    // --- WebSockets.
    // ws://127.0.0.1:PORT2 followed by `pathAndQuery`, taken as written.
    QUrl webSocketUrl(const QString& pathAndQuery) const;
    quint16 webSocketPort() const;
    // The newest matching handler is called; a socket no handler matches is
    // recorded and closed with code 1008.
    void onWebSocket(const QString& pattern, WebSocketHandler handler);
    // Sub-protocols the server agrees to when a client offers one of them.
    void setWebSocketSubprotocols(const QStringList& protocols);
    // ws://127.0.0.1:PORT (the HTTP port) followed by `pathAndQuery`: the
    // handshake arrives as a plain GET at the HTTP routes, so a hanging
    // route makes a handshake that never completes and a 401 route a
    // refused one; the request is recorded like any other.
    QUrl webSocketUrlOnHttpPort(const QString& pathAndQuery) const;
    QList<FakeWebSocket> webSockets() const { return _webSockets; }
    FakeWebSocket lastWebSocket() const;
    bool waitForWebSockets(int n, int timeoutMs = 5000) const;

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
    };
    struct WebSocketRoute {
        QString pattern;
        WebSocketHandler handler;
    };

    void acceptConnections();
    void acceptWebSockets();
    void dispatch(FakeRequest& request, FakeResponder& responder);
    static bool matches(const FakeRequest& request, const QByteArray& method, const QString& pattern);
    bool busySinceAsked();

    QTcpServer* _server;
    QWebSocketServer* _webSocketServer;
    QList<Route> _routes;
    QList<WebSocketRoute> _webSocketRoutes;
    QList<FakeRequest> _record;
    QList<FakeWebSocket> _webSockets;
    QList<QPointer<FakeHttpConnection>> _connections;
    int _connectionCount = 0;
    int _requestCount = 0;
    int _webSocketCount = 0;
    quint64 _activity = 0; // accepted connections; the connections count their own traffic
    quint64 _activitySeen = 0;
    FakeSettleProbe _settleProbe;
};
