// The WebSocket module: the only code that links Qt WebSockets.
#include "data/voice/web_socket_module_api.h"

#include <QObject>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace {

// The largest message a voice socket takes in. The largest the voice agent
// sends is one spoken answer as a whole clip (MP3, or WAV: about 10 MB a
// minute at CD quality); transcripts and the other JSON messages are far
// smaller. Qt's own limit is about 2 GiB, buffered whole before it is handed
// on. A frame may carry a whole message, so frames have the same limit.
constexpr qint64 maxMessageBytes = qint64(64) << 20;

// What a person reads when a message passed that limit.
QString tooLargeText()
{
    return QStringLiteral("The voice connection was closed: a message was larger than the %1 MiB a voice "
                          "connection carries.")
        .arg(maxMessageBytes >> 20);
}

class QtSocket final : public web_socket_module::Socket {
public:
    QtSocket()
        : _socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest))
    {
        _socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
        _socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
        // The context object carries the connections, so that none outlives
        // this wrapper.
        QObject::connect(_socket, &QWebSocket::connected, &_context, [this] {
            if (onConnected)
                onConnected();
        });
        QObject::connect(_socket, &QWebSocket::textMessageReceived, &_context, [this](const QString& text) {
            if (onText)
                onText(text);
        });
        QObject::connect(
            _socket, &QWebSocket::binaryMessageReceived, &_context, [this](const QByteArray& bytes) {
                if (onBinary)
                    onBinary(bytes);
            });
        QObject::connect(_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &_context,
            [this](QAbstractSocket::SocketError) {
                if (onError)
                    onError();
            });
        QObject::connect(_socket, &QWebSocket::disconnected, &_context, [this] {
            // Qt closes with "too much data" itself when a frame or message
            // passes the limits: that is an error the person is told of.
            if (_socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData && _refusal.isEmpty()) {
                _refusal = tooLargeText();
                if (onError)
                    onError();
                if (_disposed)
                    return;
            }
            if (onDisconnected)
                onDisconnected();
        });
    }

    ~QtSocket() override { delete _socket; }

    void dispose() override
    {
        _disposed = true;
        QObject::disconnect(_socket, nullptr, &_context, nullptr);
        _socket->close(QWebSocketProtocol::CloseCodeNormal);
        // Later: this may run inside one of the socket's own signals, or one
        // of this object's callbacks.
        QTimer::singleShot(0, [this] { delete this; });
    }

    void open(const QNetworkRequest& request, const QStringList& subprotocols) override
    {
        QWebSocketHandshakeOptions options;
        options.setSubprotocols(subprotocols);
        _socket->open(request, options);
    }
    void sendText(const QString& text) override { _socket->sendTextMessage(text); }
    void sendBinary(const QByteArray& bytes) override { _socket->sendBinaryMessage(bytes); }
    bool isValid() const override { return _socket->isValid(); }
    QString errorString() const override { return _refusal.isEmpty() ? _socket->errorString() : _refusal; }
    int closeCode() const override { return int(_socket->closeCode()); }
    QString closeReason() const override { return _socket->closeReason(); }

private:
    QObject _context;
    QWebSocket* _socket;
    QString _refusal; // why the connection was closed on this side, when it was
    bool _disposed = false;
};

web_socket_module::Socket* createSocket()
{
    return new QtSocket;
}

} // namespace

extern "C" Q_DECL_EXPORT const web_socket_module::Api* vesk_web_socket_api()
{
    static const web_socket_module::Api api { &createSocket };
    return &api;
}
