#include "fake_web_socket.h"

#include "fake_wait.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QWebSocket>

struct FakeWebSocketState {
    QPointer<QWebSocket> socket;
    int id = 0;
    QUrl url;
    FakeHeaders headers;
    QString subprotocol;
    QHash<QString, QString> params;
    QList<FakeWebSocketMessage> messages;
    FakeWebSocket::TextHandler onText;
    FakeWebSocket::BinaryHandler onBinary;
    bool closed = false;
    int closeCode = 0;
    QString closeReason;
};

FakeWebSocket::FakeWebSocket(std::shared_ptr<FakeWebSocketState> state)
    : _state(std::move(state))
{ }

FakeWebSocket FakeWebSocket::attach(QWebSocket* socket, int id)
{
    auto state = std::make_shared<FakeWebSocketState>();
    state->socket = socket;
    state->id = id;
    state->url = socket->requestUrl();
    const QNetworkRequest request = socket->request();
    for (const QByteArray& name : request.rawHeaderList())
        state->headers.append({ name, request.rawHeader(name) });
    state->subprotocol = socket->subprotocol();

    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [state](const QString& message) {
        state->messages.append({ false, message.toUtf8() });
        if (state->onText) {
            FakeWebSocket self(state);
            state->onText(self, message);
        }
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [state](const QByteArray& message) {
        state->messages.append({ true, message });
        if (state->onBinary) {
            FakeWebSocket self(state);
            state->onBinary(self, message);
        }
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [state, socket] {
        state->closed = true;
        state->closeCode = int(socket->closeCode());
        state->closeReason = socket->closeReason();
        socket->deleteLater();
    });
    return FakeWebSocket(state);
}

void FakeWebSocket::setParams(const QHash<QString, QString>& params)
{
    if (_state)
        _state->params = params;
}

QUrl FakeWebSocket::url() const
{
    return _state ? _state->url : QUrl();
}

QString FakeWebSocket::path() const
{
    return _state ? _state->url.path(QUrl::FullyDecoded) : QString();
}

QString FakeWebSocket::rawPath() const
{
    return _state ? _state->url.path(QUrl::FullyEncoded) : QString();
}

QUrlQuery FakeWebSocket::query() const
{
    return _state ? QUrlQuery(_state->url) : QUrlQuery();
}

QString FakeWebSocket::queryValue(const QString& key) const
{
    return query().queryItemValue(key, QUrl::FullyDecoded);
}

QString FakeWebSocket::param(const QString& name) const
{
    return _state ? _state->params.value(name) : QString();
}

QByteArray FakeWebSocket::header(const QByteArray& name) const
{
    return _state ? fakeHeaderValue(_state->headers, name) : QByteArray();
}

QString FakeWebSocket::subprotocol() const
{
    return _state ? _state->subprotocol : QString();
}

int FakeWebSocket::id() const
{
    return _state ? _state->id : 0;
}

QList<FakeWebSocketMessage> FakeWebSocket::messages() const
{
    return _state ? _state->messages : QList<FakeWebSocketMessage>();
}

QStringList FakeWebSocket::textMessages() const
{
    QStringList out;
    for (const FakeWebSocketMessage& m : messages()) {
        if (!m.binary)
            out.append(m.text());
    }
    return out;
}

QList<QByteArray> FakeWebSocket::binaryMessages() const
{
    QList<QByteArray> out;
    for (const FakeWebSocketMessage& m : messages()) {
        if (m.binary)
            out.append(m.data);
    }
    return out;
}

bool FakeWebSocket::waitForMessages(int count, int timeoutMs) const
{
    return fakeWaitFor([&] { return _state && _state->messages.size() >= count; }, timeoutMs);
}

void FakeWebSocket::onText(TextHandler handler)
{
    if (_state)
        _state->onText = std::move(handler);
}

void FakeWebSocket::onBinary(BinaryHandler handler)
{
    if (_state)
        _state->onBinary = std::move(handler);
}

void FakeWebSocket::sendText(const QString& message)
{
    if (isOpen())
        _state->socket->sendTextMessage(message);
}

void FakeWebSocket::sendBinary(const QByteArray& message)
{
    if (isOpen())
        _state->socket->sendBinaryMessage(message);
}

void FakeWebSocket::setOutgoingFrameSize(quint64 bytes)
{
    if (isOpen())
        _state->socket->setOutgoingFrameSize(bytes);
}

void FakeWebSocket::close(int code, const QString& reason)
{
    if (isOpen())
        _state->socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

void FakeWebSocket::abort()
{
    if (isOpen())
        _state->socket->abort();
}

bool FakeWebSocket::isOpen() const
{
    return _state && !_state->closed && _state->socket
        && _state->socket->state() == QAbstractSocket::ConnectedState;
}

bool FakeWebSocket::waitForClosed(int timeoutMs) const
{
    return fakeWaitFor([&] { return !_state || _state->closed; }, timeoutMs);
}

int FakeWebSocket::closeCode() const
{
    return _state ? _state->closeCode : 0;
}

QString FakeWebSocket::closeReason() const
{
    return _state ? _state->closeReason : QString();
}
