#include "net/strict_http_transfer.h"

#include "net/strict_http_reader.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace {

HttpErrorKind socketErrorKind(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::SocketTimeoutError:
        return HttpErrorKind::connectionTimeout;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return HttpErrorKind::badCertificate;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return HttpErrorKind::connectionError;
    default:
        return HttpErrorKind::unknown;
    }
}

// The head of a request sent on a connection of its own: one answer, then
// the close, and an unencoded body, so that the bytes read are the body.
QByteArray wireRequestHead(const HttpRequest& request)
{
    QByteArray target
        = request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: "
        + request.url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    bool userAgent = false;
    for (const auto& h : request.headers) {
        static const char* const framing[]
            = { "Host", "Connection", "Accept-Encoding", "Content-Length", "Transfer-Encoding", "TE" };
        bool skip = false;
        for (const char* name : framing)
            skip = skip || h.first.compare(name, Qt::CaseInsensitive) == 0;
        if (skip)
            continue;
        userAgent = userAgent || h.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
        head += h.first + ": " + h.second + "\r\n";
    }
    // What Qt's client sends when none is named.
    if (!userAgent)
        head += "User-Agent: Mozilla/5.0\r\n";
    head += "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
    return head;
}

} // namespace

bool StrictHttpTransfer::suits(const HttpRequest& request, bool streaming)
{
    const QString scheme = request.url.scheme();
    return request.options.strictFraming && !streaming && request.body.isEmpty()
        && (request.method == "GET" || request.method == "HEAD")
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

StrictHttpTransfer::StrictHttpTransfer(const HttpRequest& request, Timeouts timeouts)
    : HttpTransfer(timeouts)
{
    _closeWait.setSingleShot(true);
    connect(&_closeWait, &QTimer::timeout, this, [this] { finishWhole(); });
    if (!watchCanceller(request))
        return;
    enterPhase(Phase::connect);
    startDeadline();
    connectTo(request);
}

StrictHttpTransfer::~StrictHttpTransfer()
{
    dropConnection();
}

void StrictHttpTransfer::connectTo(const HttpRequest& request)
{
    const bool tls = request.url.scheme() == QLatin1String("https");
    if (tls && !QSslSocket::supportsSsl()) {
        fail(HttpErrorKind::badCertificate, QStringLiteral("TLS is not available"));
        return;
    }
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    _socket = socket;
    _reader = std::make_unique<StrictHttpReader>(request.method == "HEAD");
    _onProgress = request.options.onReceiveProgress;
    _state->finalUrl = request.url;
    auto send = [this, head = wireRequestHead(request)] {
        if (!_socket)
            return;
        _socket->write(head);
        enterPhase(Phase::receive);
    };
    if (tls)
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, this, send);
    else
        connect(socket, &QTcpSocket::connected, this, send);
    connect(socket, &QTcpSocket::readyRead, this, &StrictHttpTransfer::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &StrictHttpTransfer::onClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            onClosed();
            return;
        }
        const QString text = _socket ? _socket->errorString() : QString();
        dropConnection();
        fail(socketErrorKind(error), text);
    });
    const quint16 port = quint16(request.url.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(request.url.host(), port);
    else
        socket->connectToHost(request.url.host(), port);
}

void StrictHttpTransfer::onReadyRead()
{
    enterPhase(Phase::receive);
    if (_socket)
        read(_socket->readAll());
}

void StrictHttpTransfer::onClosed()
{
    if (!_socket || _state->finished)
        return;
    read(_socket->readAll());
    if (_state->finished)
        return;
    dropConnection();
    if (!_reader->closed()) {
        fail(HttpErrorKind::connectionError, _reader->error());
        return;
    }
    if (takeFromReader())
        succeed();
}

void StrictHttpTransfer::read(const QByteArray& bytes)
{
    if (_state->finished)
        return;
    if (!_reader->feed(bytes)) {
        dropConnection();
        // What Qt's client reports for a framing it cannot read.
        fail(HttpErrorKind::unknown, _reader->error());
        return;
    }
    if (!takeFromReader())
        return;
    // A whole answer still waits for the close: bytes after it break it.
    if (_reader->complete() && !_closeWait.isActive())
        _closeWait.start(closeGrace);
    _state->wake();
}

bool StrictHttpTransfer::takeFromReader()
{
    if (_reader->headReady() && !_state->headersReady) {
        if (refuseOversize(_reader->declaredLength()))
            return false;
        _state->status = _reader->status();
        _state->headers = _reader->headers();
        _state->headersReady = true;
    }
    const QByteArray body = _reader->takeBody();
    if (!body.isEmpty()) {
        if (refuseOversize(_state->buffer.size() + body.size()))
            return false;
        _state->buffer += body;
        if (_onProgress) {
            _onProgress(_state->buffer.size(), _reader->declaredLength());
            // The listener may have cancelled the request.
            if (_state->finished)
                return false;
        }
    }
    return !_state->finished;
}

bool StrictHttpTransfer::finishWhole()
{
    if (_state->finished || !_reader || !_reader->complete())
        return false;
    dropConnection();
    succeed();
    return true;
}

void StrictHttpTransfer::dropConnection()
{
    _closeWait.stop();
    if (QTcpSocket* socket = _socket) {
        _socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}
