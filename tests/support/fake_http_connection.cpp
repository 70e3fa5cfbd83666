#include "fake_http_connection.h"

#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

} // namespace

bool FakeExchange::isOpen() const
{
    return connection && connection->isOpen();
}

void FakeExchange::writeWire(const QByteArray& bytes)
{
    if (connection)
        connection->write(bytes);
}

void FakeExchange::writeHead(int status, const FakeHeaders& headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    responded = true;
    writeWire(head);
}

void FakeExchange::writeBody(const QByteArray& bytes)
{
    if (bytes.isEmpty() || request.method == "HEAD")
        return;
    bodyWritten += bytes.size();
    if (declaredLength >= 0 || mode != FakeStreamMode::Chunked)
        return writeWire(bytes);
    const QByteArray size = QByteArray::number(bytes.size(), 16) + "\r\n";
    if (connection)
        connection->write({ size, bytes, "\r\n" });
}

void FakeExchange::finish(bool keepConnection)
{
    if (phase == Phase::Finished)
        return;
    phase = Phase::Finished;
    if (connection)
        connection->exchangeFinished(keepConnection && keepAlive);
}

void FakeExchange::endStream()
{
    if (phase != Phase::Streaming)
        return;
    if (declaredLength >= 0) {
        if (bodyWritten == declaredLength)
            finish(true);
        else
            resetConnection(); // a body that misses its length is a break
    } else if (mode == FakeStreamMode::Chunked) {
        if (request.method != "HEAD")
            writeWire("0\r\n\r\n");
        finish(true);
    } else {
        finish(false);
    }
}

void FakeExchange::resetConnection()
{
    if (phase == Phase::Streaming && request.method != "HEAD") {
        // Bytes that arrive together with the reset make the client read into
        // the break instead of finding a closed socket while it idles.
        if (declaredLength >= 0 && bodyWritten + 1 < declaredLength)
            writeBody(" ");
        else if (declaredLength < 0 && mode == FakeStreamMode::Chunked)
            writeWire("2"); // the start of a chunk-size line
    }
    phase = Phase::Finished;
    responded = true;
    if (connection)
        connection->reset();
}

FakeHttpConnection::FakeHttpConnection(QTcpSocket* socket, int id, Dispatch dispatch, QObject* parent)
    : QObject(parent)
    , _socket(socket)
    , _id(id)
    , _dispatch(std::move(dispatch))
{
    _socket->setParent(this);
    // Small pieces must leave at once, not wait for Nagle's algorithm.
    _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(_socket, &QTcpSocket::readyRead, this, &FakeHttpConnection::onReadyRead);
    connect(_socket, &QTcpSocket::disconnected, this, [this] {
        _closing = true;
        emit closed();
        deleteLater();
    });
    if (_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &FakeHttpConnection::onReadyRead);
}

bool FakeHttpConnection::isOpen() const
{
    return !_closing && _socket->state() == QAbstractSocket::ConnectedState;
}

void FakeHttpConnection::write(const QByteArray& bytes)
{
    if (!isOpen())
        return;
    ++_activity;
    _socket->write(bytes);
    _socket->flush();
}

void FakeHttpConnection::write(std::initializer_list<QByteArrayView> pieces)
{
    if (!isOpen())
        return;
    ++_activity;
    for (const QByteArrayView piece : pieces)
        _socket->write(piece.data(), piece.size());
    _socket->flush();
}

void FakeHttpConnection::flush()
{
    if (isOpen())
        _socket->flush();
}

void FakeHttpConnection::exchangeFinished(bool keepOpen)
{
    if (!keepOpen) {
        closeGracefully();
        return;
    }
    _current.reset();
    if (!_processScheduled) {
        _processScheduled = true;
        QTimer::singleShot(0, this, [this] {
            _processScheduled = false;
            processBuffer();
        });
    }
}

void FakeHttpConnection::closeGracefully()
{
    if (_closing)
        return;
    _closing = true;
    // Pending bytes are written before the close.
    _socket->disconnectFromHost();
}

void FakeHttpConnection::reset()
{
    if (_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    _closing = true;
#ifdef Q_OS_UNIX
    // A zero linger time makes the close send a reset instead of a clean end.
    const qintptr fd = _socket->socketDescriptor();
    if (fd >= 0) {
        struct linger lg = { 1, 0 };
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
#endif
    _socket->abort();
}

bool FakeHttpConnection::isBusy() const
{
    if (_socket->state() == QAbstractSocket::UnconnectedState)
        return false;
    if (_processScheduled || _socket->bytesToWrite() > 0)
        return true;
    // A closing connection reads no more; bytes behind an unanswered
    // request wait for the test, not for the host.
    return !_closing && (_socket->bytesAvailable() > 0 || (!_current && _parser.hasBufferedBytes()));
}

void FakeHttpConnection::onReadyRead()
{
    ++_activity;
    if (_closing)
        return;
    _parser.append(_socket->readAll());
    processBuffer();
}

void FakeHttpConnection::processBuffer()
{
    // Answers go out in request order: the next request is read only when
    // the current answer is complete.
    while (!_closing && !_current) {
        FakeRequest request;
        QString error;
        const FakeHttpParser::Result result = _parser.parse(request, error);
        if (result == FakeHttpParser::Result::NeedMore) {
            if (_parser.takeContinueRequest())
                write("HTTP/1.1 100 Continue\r\n\r\n");
            return;
        }
        if (result == FakeHttpParser::Result::Error) {
            qWarning("FakeHost: malformed request on connection %d: %s", _id, qPrintable(error));
            const QByteArray body = "Bad request: " + error.toUtf8() + '\n';
            write("HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nConnection: "
                  "close\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            closeGracefully();
            return;
        }
        request.connectionId = _id;
        auto exchange = std::make_shared<FakeExchange>();
        exchange->connection = this;
        exchange->keepAlive = FakeHttpParser::wantsKeepAlive(request);
        exchange->request = std::move(request);
        _current = exchange;
        FakeResponder responder(exchange);
        _dispatch(exchange->request, responder);
    }
}
