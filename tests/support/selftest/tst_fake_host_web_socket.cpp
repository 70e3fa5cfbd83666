#include "fake_host.h"
#include "test_environment.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <memory>

class TstFakeHostWebSocket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _client = std::make_unique<QWebSocket>();
    }
    void cleanup()
    {
        _client.reset();
        _host.reset();
    }

    void echoesMessagesAndShowsTheQueryToken()
    {
        _host->onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket& ws) {
            ws.onText([](FakeWebSocket& s, const QString& m) { s.sendText(QStringLiteral("echo:") + m); });
            ws.onBinary([](FakeWebSocket& s, const QByteArray& m) { s.sendBinary(m + m); });
        });
        QStringList texts;
        QList<QByteArray> frames;
        connect(_client.get(), &QWebSocket::textMessageReceived, this,
            [&](const QString& m) { texts.append(m); });
        connect(_client.get(), &QWebSocket::binaryMessageReceived, this,
            [&](const QByteArray& m) { frames.append(m); });
        QSignalSpy connected(_client.get(), &QWebSocket::connected);
        _client->open(_host->webSocketUrl("/tarvenix/ws/s-1?token=a%2Bb%3D%26c"));
        QVERIFY(connected.wait(5000));

        _client->sendTextMessage(QStringLiteral("{\"type\":\"start_session\"}"));
        _client->sendBinaryMessage(QByteArray("\x00\x01", 2));
        _client->sendTextMessage(QStringLiteral("h\u00e9"));
        QTRY_COMPARE(texts.size(), 2);
        QTRY_COMPARE(frames.size(), 1);
        QCOMPARE(
            texts, (QStringList { "echo:{\"type\":\"start_session\"}", QStringLiteral("echo:h\u00e9") }));
        QCOMPARE(frames.first(), QByteArray("\x00\x01\x00\x01", 4));

        QCOMPARE(_host->webSockets().size(), 1);
        const FakeWebSocket ws = _host->lastWebSocket();
        QCOMPARE(ws.param(QStringLiteral("session")), QStringLiteral("s-1"));
        QCOMPARE(ws.path(), QStringLiteral("/tarvenix/ws/s-1"));
        QCOMPARE(ws.queryValue(QStringLiteral("token")), QStringLiteral("a+b=&c"));
        const QList<FakeWebSocketMessage> messages = ws.messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE((QList<bool> { messages[0].binary, messages[1].binary, messages[2].binary }),
            (QList<bool> { false, true, false }));
        QCOMPARE(ws.textMessages().last(), QStringLiteral("h\u00e9"));
        QCOMPARE(ws.binaryMessages(), (QList<QByteArray> { QByteArray("\x00\x01", 2) }));
    }

    void serverSendsThenClosesWithItsCode()
    {
        _host->onWebSocket("/tarvenix/ws/transcribe", [](FakeWebSocket& ws) {
            ws.sendText(QStringLiteral("{\"type\":\"ready\"}"));
            ws.sendBinary(QByteArray("ID3clip"));
        });
        QStringList texts;
        QList<QByteArray> frames;
        connect(_client.get(), &QWebSocket::textMessageReceived, this,
            [&](const QString& m) { texts.append(m); });
        connect(_client.get(), &QWebSocket::binaryMessageReceived, this,
            [&](const QByteArray& m) { frames.append(m); });
        _client->open(_host->webSocketUrl("/tarvenix/ws/transcribe?token=t"));
        QTRY_COMPARE(frames.size(), 1);
        QCOMPARE(texts, QStringList { "{\"type\":\"ready\"}" });

        QSignalSpy disconnected(_client.get(), &QWebSocket::disconnected);
        _host->lastWebSocket().close(4001, QStringLiteral("session over"));
        QVERIFY(disconnected.wait(5000));
        QCOMPARE(int(_client->closeCode()), 4001);
        QCOMPARE(_client->closeReason(), QStringLiteral("session over"));
        QVERIFY(_host->lastWebSocket().waitForClosed());
    }

    void clientCloseIsRecorded()
    {
        _host->onWebSocket("*", [](FakeWebSocket&) {});
        QSignalSpy connected(_client.get(), &QWebSocket::connected);
        _client->open(_host->webSocketUrl("/any/where"));
        QVERIFY(connected.wait(5000));
        QVERIFY(_host->waitForWebSockets(1));
        FakeWebSocket ws = _host->lastWebSocket();
        QVERIFY(ws.isOpen());

        _client->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("done"));
        QVERIFY(ws.waitForClosed());
        QVERIFY(!ws.isOpen());
        QCOMPARE(ws.closeCode(), 1000);
        QCOMPARE(ws.closeReason(), QStringLiteral("done"));
        ws.sendText(QStringLiteral("after close")); // does nothing
    }

    void unroutedSocketIsClosedAsPolicyViolation()
    {
        _host->onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket&) {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no WebSocket route for /elsewhere"));
        QSignalSpy disconnected(_client.get(), &QWebSocket::disconnected);
        _client->open(_host->webSocketUrl("/elsewhere"));
        QVERIFY(disconnected.wait(5000));
        QCOMPARE(int(_client->closeCode()), 1008);
        QCOMPARE(_host->webSockets().size(), 1);
    }

    void agreesOnAnOfferedSubprotocol()
    {
        _host->setWebSocketSubprotocols({ QStringLiteral("websocket") });
        _host->onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket&) {});
        QWebSocketHandshakeOptions options;
        options.setSubprotocols({ QStringLiteral("websocket") });
        QSignalSpy connected(_client.get(), &QWebSocket::connected);
        _client->open(_host->webSocketUrl("/tarvenix/ws/s"), options);
        QVERIFY(connected.wait(5000));
        QCOMPARE(_client->subprotocol(), QStringLiteral("websocket"));
        QVERIFY(_host->waitForWebSockets(1));
        QCOMPARE(_host->lastWebSocket().subprotocol(), QStringLiteral("websocket"));
        QCOMPARE(_host->lastWebSocket().header("sec-websocket-protocol"), QByteArray("websocket"));
    }

    void handshakeRefusedByAnHttpRoute()
    {
        _host->onJson("GET", "/tarvenix/ws/transcribe", 401, Json { { "error", "invalid_token" } });
        QSignalSpy errors(_client.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
        QSignalSpy connected(_client.get(), &QWebSocket::connected);
        _client->open(_host->webSocketUrlOnHttpPort("/tarvenix/ws/transcribe?token=old"));
        QVERIFY(errors.wait(5000));
        QCOMPARE(connected.size(), 0);
        const FakeRequest handshake = _host->lastRequest("GET", "/tarvenix/ws/transcribe");
        QCOMPARE(handshake.header("upgrade").toLower(), QByteArray("websocket"));
        QCOMPARE(handshake.queryValue(QStringLiteral("token")), QStringLiteral("old"));
        QVERIFY(_host->webSockets().isEmpty());
    }

private:
    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<QWebSocket> _client;
};

VESK_TEST_MAIN(TstFakeHostWebSocket)
#include "tst_fake_host_web_socket.moc"
