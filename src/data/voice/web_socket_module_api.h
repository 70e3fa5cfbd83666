#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The boundary to the WebSocket module (libvesk_web_socket), which alone links
// Qt WebSockets; it is loaded the first time a voice connection is opened, so
// that start-up never maps it. Only plain classes with callbacks cross it.
namespace web_socket_module {

// One client connection. The callbacks run on the thread that made it.
class Socket {
public:
    // Closes the connection normally; no callback runs after this call. The
    // object deletes itself once control is back in the event loop, so this
    // may be called from inside one of its own callbacks.
    virtual void dispose() = 0;

    virtual void open(const QNetworkRequest& request, const QStringList& subprotocols) = 0;
    virtual void sendText(const QString& text) = 0;
    virtual void sendBinary(const QByteArray& bytes) = 0;
    virtual bool isValid() const = 0;
    virtual QString errorString() const = 0;
    virtual int closeCode() const = 0;
    virtual QString closeReason() const = 0;

    std::function<void()> onConnected;
    std::function<void(const QString& text)> onText;
    std::function<void(const QByteArray& bytes)> onBinary;
    std::function<void()> onError; // errorString() says what
    std::function<void()> onDisconnected; // closeCode() and closeReason() say how

protected:
    virtual ~Socket() = default;
};

struct Disposer {
    void operator()(Socket* socket) const { socket->dispose(); }
};
using SocketPtr = std::unique_ptr<Socket, Disposer>;

struct Api {
    Socket* (*create)();
};

using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_web_socket_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

// A new connection, not yet open; null when the module is missing.
SocketPtr create();

} // namespace web_socket_module
