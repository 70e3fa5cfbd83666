#pragma once

#include "fake_request.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QWebSocket;
struct FakeWebSocketState;

// One message a client sent, in arrival order.
struct FakeWebSocketMessage {
    bool binary = false;
    QByteArray data; // UTF-8 for a text message

    QString text() const { return QString::fromUtf8(data); }
};

// The server side of one WebSocket a client opened on the fake host: a
// cheap shared handle. Everything the client sends is recorded; sends and
// closes on a socket that is gone do nothing.
class FakeWebSocket {
public:
    using TextHandler = std::function<void(FakeWebSocket& socket, const QString& message)>;
    using BinaryHandler = std::function<void(FakeWebSocket& socket, const QByteArray& message)>;

    FakeWebSocket() = default;

    // The address the client asked for, with its query (the token of a voice socket).
    QUrl url() const;
    QString path() const; // decoded path
    QString rawPath() const; // path as sent, percent-encoded
    QUrlQuery query() const;
    QString queryValue(const QString& key) const; // fully decoded
    QString param(const QString& name) const; // ":name" capture of the matching route
    QByteArray header(const QByteArray& name) const; // a handshake request header
    QString subprotocol() const; // the sub-protocol agreed on; empty when none
    int id() const; // 1 for the host's first socket

    QList<FakeWebSocketMessage> messages() const;
    QStringList textMessages() const;
    QList<QByteArray> binaryMessages() const;
    // Waits (test side, on the event loop) until `count` messages in all arrived.
    bool waitForMessages(int count, int timeoutMs = 5000) const;

    // Called for each message after it was recorded. The handler gets this
    // socket as an argument, so it need not capture a handle of its own.
    void onText(TextHandler handler);
    void onBinary(BinaryHandler handler);

    void sendText(const QString& message);
    void sendBinary(const QByteArray& message);
    // The largest frame a message is sent in (Qt's default: 512 KiB); a
    // message past it goes in several.
    void setOutgoingFrameSize(quint64 bytes);
    void close(int code = 1000, const QString& reason = {});
    void abort(); // drops the TCP connection without a close frame

    bool isOpen() const;
    bool waitForClosed(int timeoutMs = 5000) const;
    // After the close: the code and reason of the close handshake.
    int closeCode() const;
    QString closeReason() const;

private:
    friend class FakeHost;
    explicit FakeWebSocket(std::shared_ptr<FakeWebSocketState> state);
    // Records everything `socket` receives from now on.
    static FakeWebSocket attach(QWebSocket* socket, int id);
    void setParams(const QHash<QString, QString>& params);

    std::shared_ptr<FakeWebSocketState> _state;
};
