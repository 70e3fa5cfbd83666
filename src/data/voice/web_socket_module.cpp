// The WebSocket module: the only code that links Qt WebSockets.
#include "data/voice/web_socket_module_api.h"

#include <QObject>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace {

class QtSocket final : public web_socket_module::Socket {
public:
    QtSocket()
        : _socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest))
    {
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
            if (onDisconnected)
                onDisconnected();
        });
    }

    ~QtSocket() override { delete _socket; }

    void dispose() override
    {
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
    QString errorString() const override { return _socket->errorString(); }
    int closeCode() const override { return int(_socket->closeCode()); }
    QString closeReason() const override { return _socket->closeReason(); }

private:
    QObject _context;
    QWebSocket* _socket;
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
