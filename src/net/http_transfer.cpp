#include "net/http_transfer.h"

#include "net/request_canceller.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTcpSocket>

#include <cctype>
#include <exception>

// One HTTP/1.1 answer read from its bytes as they arrive, taking its framing
// to the letter: a chunk size line that is not a size, a chunk whose bytes do
// not end where its size line said, or a close before the last chunk or
// before the declared length is a broken answer, never a shorter body.
class WireAnswer {
public:
    explicit WireAnswer(bool headRequest)
        : _headRequest(headRequest)
    { }

    // Takes the next bytes; false once the answer is broken (see error()).
    bool feed(QByteArrayView bytes);
    // The connection closed; false when that cut the answer short.
    bool closed();

    bool headReady() const { return _headReady; }
    bool complete() const { return _phase == Phase::done; }
    int status() const { return _status; }
    const HttpHeaders& headers() const { return _headers; }
    // The declared length of the body; -1 when the answer has none.
    qint64 declaredLength() const { return _declaredLength; }
    // The body bytes read since the last call.
    QByteArray takeBody() { return std::exchange(_body, {}); }
    const QString& error() const { return _error; }

private:
    enum class Phase {
        statusLine,
        headerLines,
        lengthBody,
        chunkSize,
        chunkData,
        chunkEnd,
        trailers,
        untilClose,
        done
    };

    static constexpr qsizetype maxHeadBytes = 256 * 1024;
    static constexpr qsizetype maxChunkLineBytes = 4096;

    bool step();
    std::optional<QByteArrayView> takeLine(qsizetype limit);
    bool headLine(QByteArrayView line);
    bool endOfHead();
    void takeBytes(qint64 most);
    bool broken(const QString& text);

    bool _headRequest;
    Phase _phase = Phase::statusLine;
    QByteArray _in;
    qsizetype _pos = 0;
    qsizetype _headBytes = 0;
    bool _headReady = false;
    int _status = 0;
    HttpHeaders _headers;
    qint64 _declaredLength = -1;
    qint64 _remaining = 0; // of the declared length, or of the current chunk
    qint64 _received = 0;
    QByteArray _body;
    QString _error;
};

bool WireAnswer::feed(QByteArrayView bytes)
{
    if (!_error.isEmpty())
        return false;
    _in.append(bytes);
    while (_phase != Phase::done && step()) { }
    _in.remove(0, _pos);
    _pos = 0;
    return _error.isEmpty();
}

bool WireAnswer::closed()
{
    if (!_error.isEmpty())
        return false;
    switch (_phase) {
    case Phase::done:
        return true;
    case Phase::untilClose:
        _phase = Phase::done;
        return true;
    case Phase::statusLine:
    case Phase::headerLines:
        return broken(QStringLiteral("The connection closed before the head of the answer was complete"));
    case Phase::lengthBody:
        return broken(QStringLiteral("The connection closed after ") + QString::number(_received)
            + QStringLiteral(" of the ") + QString::number(_declaredLength)
            + QStringLiteral(" bytes the answer declared"));
    case Phase::chunkSize:
    case Phase::chunkData:
    case Phase::chunkEnd:
    case Phase::trailers:
        return broken(QStringLiteral("The connection closed before the last chunk of the answer"));
    }
    return false;
}

bool WireAnswer::broken(const QString& text)
{
    if (_error.isEmpty())
        _error = text;
    return false;
}

// The next line without its line end; none while it is not complete (or
// when it is longer than `limit`, which breaks the answer).
std::optional<QByteArrayView> WireAnswer::takeLine(qsizetype limit)
{
    const qsizetype end = _in.indexOf('\n', _pos);
    if (end < 0) {
        if (_in.size() - _pos > limit)
            broken(QStringLiteral("A line of the answer is too long"));
        return std::nullopt;
    }
    QByteArrayView line(_in.constData() + _pos, end - _pos);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > limit) {
        broken(QStringLiteral("A line of the answer is too long"));
        return std::nullopt;
    }
    _pos = end + 1;
    return line;
}

void WireAnswer::takeBytes(qint64 most)
{
    const qint64 n = qMin<qint64>(most, _in.size() - _pos);
    _body.append(_in.constData() + _pos, n);
    _pos += n;
    _received += n;
    _remaining -= n;
}

// One step of the reading; false when it needs more bytes or the answer broke.
bool WireAnswer::step()
{
    switch (_phase) {
    case Phase::statusLine:
    case Phase::headerLines:
    case Phase::trailers: {
        const qsizetype before = _pos;
        const std::optional<QByteArrayView> line = takeLine(maxHeadBytes - _headBytes);
        if (!line)
            return false;
        _headBytes += _pos - before;
        return headLine(*line);
    }
    case Phase::lengthBody:
    case Phase::chunkData:
        if (_pos == _in.size())
            return false;
        takeBytes(_remaining);
        if (_remaining > 0)
            return false;
        _phase = _phase == Phase::lengthBody ? Phase::done : Phase::chunkEnd;
        return true;
    case Phase::chunkEnd: {
        // The chunk's bytes end in CRLF: anything else there means the size
        // line did not tell the chunk's length.
        const qsizetype available = _in.size() - _pos;
        if (available == 0 || (available == 1 && _in.at(_pos) == '\r'))
            return false;
        if (_in.at(_pos) != '\r' || _in.at(_pos + 1) != '\n')
            return broken(QStringLiteral("A chunk of the answer does not end where its size line said"));
        _pos += 2;
        _phase = Phase::chunkSize;
        return true;
    }
    case Phase::chunkSize: {
        const std::optional<QByteArrayView> line = takeLine(maxChunkLineBytes);
        if (!line)
            return false;
        QByteArrayView size = *line;
        if (const qsizetype extension = size.indexOf(';'); extension >= 0)
            size.truncate(extension);
        size = size.trimmed();
        // Fifteen hex digits stay well inside qint64.
        bool ok = !size.isEmpty() && size.size() <= 15;
        for (const char c : size)
            ok = ok && std::isxdigit(static_cast<unsigned char>(c));
        if (!ok)
            return broken(QStringLiteral("A chunk size line of the answer is not a size"));
        _remaining = size.toLongLong(nullptr, 16);
        if (_remaining == 0) {
            _headBytes = 0;
            _phase = Phase::trailers;
        } else {
            _phase = Phase::chunkData;
        }
        return true;
    }
    case Phase::untilClose:
        if (_pos == _in.size())
            return false;
        takeBytes(_in.size() - _pos);
        return false;
    case Phase::done:
        return false;
    }
    return false;
}

bool WireAnswer::headLine(QByteArrayView line)
{
    if (_phase == Phase::trailers) {
        // Trailer fields are not part of the body; an empty line ends the answer.
        if (line.isEmpty())
            _phase = Phase::done;
        return true;
    }
    if (_phase == Phase::statusLine) {
        // "HTTP/1.x 200 reason"
        const bool ok = line.size() >= 12 && line.startsWith("HTTP/1.") && std::isdigit(uchar(line[7]))
            && line[8] == ' ' && std::isdigit(uchar(line[9])) && std::isdigit(uchar(line[10]))
            && std::isdigit(uchar(line[11])) && (line.size() == 12 || line[12] == ' ');
        if (!ok)
            return broken(QStringLiteral("The answer is not an HTTP/1.1 answer"));
        _status = int(line.sliced(9, 3).toInt());
        _headers.clear();
        _phase = Phase::headerLines;
        return true;
    }
    if (line.isEmpty())
        return endOfHead();
    if (line.front() == ' ' || line.front() == '\t') {
        // A folded line continues the value before it.
        if (_headers.isEmpty())
            return broken(QStringLiteral("A header line of the answer is malformed"));
        _headers.last().second += ' ' + line.trimmed().toByteArray();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.first(colon).contains(' ') || line.first(colon).contains('\t'))
        return broken(QStringLiteral("A header line of the answer is malformed"));
    _headers.append({ line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray() });
    return true;
}

bool WireAnswer::endOfHead()
{
    // An interim answer (100 Continue and the like): the real one follows.
    if (_status >= 100 && _status < 200) {
        _phase = Phase::statusLine;
        return true;
    }
    QByteArray codings;
    QList<QByteArray> lengths;
    for (const auto& h : _headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            codings += (codings.isEmpty() ? "" : ",") + h.second;
        else if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            for (const QByteArray& value : h.second.split(','))
                lengths << value.trimmed();
    }
    _headReady = true;
    if (_headRequest || _status == 204 || _status == 304) {
        _phase = Phase::done;
        return true;
    }
    if (!codings.isEmpty()) {
        // Chunked only when it is the last coding; otherwise the close ends the body.
        _phase = codings.split(',').last().trimmed().toLower() == "chunked" ? Phase::chunkSize
                                                                            : Phase::untilClose;
        return true;
    }
    if (!lengths.isEmpty()) {
        bool ok = true;
        for (const QByteArray& value : lengths) {
            bool digits = !value.isEmpty() && value.size() <= 18;
            for (const char c : value)
                digits = digits && std::isdigit(static_cast<unsigned char>(c));
            ok = ok && digits && value == lengths.first();
        }
        if (!ok)
            return broken(QStringLiteral("The Content-Length of the answer is not a length"));
        _declaredLength = lengths.first().toLongLong();
        _remaining = _declaredLength;
        _phase = _declaredLength == 0 ? Phase::done : Phase::lengthBody;
        return true;
    }
    _phase = Phase::untilClose;
    return true;
}

namespace {

HttpErrorKind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return HttpErrorKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpErrorKind::badCertificate;
    case QNetworkReply::OperationCanceledError:
        return HttpErrorKind::cancel;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpErrorKind::connectionError;
    default:
        return HttpErrorKind::unknown;
    }
}

// Errors below the HTTP layer: whatever arrived is not a whole answer.
bool isTransportLevel(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < int(QNetworkReply::ContentAccessDenied);
}

HttpErrorKind kindOf(QAbstractSocket::SocketError error)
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

bool usesWire(const HttpRequest& request, bool streaming)
{
    const QString scheme = request.url.scheme();
    return request.options.strictFraming && !streaming && request.body.isEmpty()
        && (request.method == "GET" || request.method == "HEAD")
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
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

HttpTransfer::HttpTransfer(QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts)
    : _timeouts(timeouts)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &HttpTransfer::onTimeout);
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, &HttpTransfer::onDeadline);
    start(network, request);
}

HttpTransfer::~HttpTransfer()
{
    dropConnection();
    if (!_state->finished) {
        _state->failure = _abortReason.value_or(HttpErrorKind::cancel);
        _state->failureText = QStringLiteral("Request abandoned");
        _state->finished = true;
    }
    _state->wake();
}

void HttpTransfer::start(QNetworkAccessManager& network, const HttpRequest& request)
{
    if (const std::shared_ptr<RequestCanceller>& canceller = request.options.canceller) {
        if (canceller->isCancelled()) {
            fail(HttpErrorKind::cancel, QStringLiteral("Request cancelled"));
            return;
        }
        connect(
            canceller.get(), &RequestCanceller::cancelled, this, [this] { abort(HttpErrorKind::cancel); });
    }
    if (usesWire(request, _timeouts.streaming)) {
        enterPhase(Phase::connect);
        startDeadline();
        startWire(request);
        return;
    }
    QNetworkRequest netRequest(request.url);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt reports an upload's progress at most every 100 ms by default, so a
    // body sent faster than that reports nothing between its start and its
    // end; a caller that listens hears every step.
    if (request.options.onSendProgress)
        netRequest.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    for (const auto& h : request.headers)
        netRequest.setRawHeader(h.first, h.second);

    const RequestBody& body = request.body;
    QNetworkReply* reply = nullptr;
    switch (body.kind()) {
    case RequestBody::Kind::none:
        reply = network.sendCustomRequest(netRequest, request.method);
        break;
    case RequestBody::Kind::json:
        if (!request.header("Content-Type"))
            netRequest.setRawHeader("Content-Type", "application/json");
        reply = network.sendCustomRequest(netRequest, request.method, json::dump(body.json()));
        break;
    case RequestBody::Kind::bytes:
        if (!request.header("Content-Type") && !body.contentType().isEmpty())
            netRequest.setRawHeader("Content-Type", body.contentType());
        reply = network.sendCustomRequest(netRequest, request.method, body.data());
        break;
    case RequestBody::Kind::multipart: {
        QHttpMultiPart* multiPart = nullptr;
        try {
            multiPart = body.form().build(nullptr);
        } catch (const std::exception& e) {
            fail(HttpErrorKind::unknown, QString::fromUtf8(e.what()));
            return;
        }
        // The form's own Content-Type carries its boundary.
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader,
            QByteArray(QByteArray("multipart/form-data; boundary=") + multiPart->boundary()));
        reply = network.sendCustomRequest(netRequest, request.method, multiPart);
        multiPart->setParent(reply);
        break;
    }
    }

    _reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this,
        [this, progress = request.options.onSendProgress](qint64 sent, qint64 total) {
            if (sent > 0 && _phase != Phase::receive)
                enterPhase(Phase::send);
            if (progress)
                progress(sent, total);
        });
    if (request.options.onReceiveProgress)
        connect(reply, &QNetworkReply::downloadProgress, this, request.options.onReceiveProgress);
    // The deadline is for the answer: an upload is bounded by the send
    // time-out, and the deadline starts again once its body is out.
    connect(reply, &QNetworkReply::requestSent, this, [this, uploads = !body.isEmpty()] {
        enterPhase(Phase::receive);
        if (uploads && !_state->headersReady)
            startDeadline();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    // The network manager went away with the reply still open.
    connect(reply, &QObject::destroyed, this,
        [this] { fail(_abortReason.value_or(HttpErrorKind::cancel), QStringLiteral("Request abandoned")); });
    enterPhase(Phase::connect);
    startDeadline();
}

bool HttpTransfer::streamAccepted() const
{
    const int status = _state->status.value_or(0);
    return _timeouts.streaming && _state->headersReady && status >= 200 && status < 300;
}

void HttpTransfer::startDeadline()
{
    if (_timeouts.deadline.count() > 0 && !_state->finished)
        _deadline.start(_timeouts.deadline);
}

void HttpTransfer::onDeadline()
{
    if (_state->finished || streamAccepted())
        return;
    const QString limit = QString::number(_timeouts.deadline.count() / 1000.0) + QStringLiteral(" s");
    _abortReason = HttpErrorKind::receiveTimeout;
    dropConnection();
    fail(HttpErrorKind::receiveTimeout, QStringLiteral("No complete answer within ") + limit);
}

bool HttpTransfer::refuseOversize(qint64 size)
{
    if (_timeouts.maxBodyBytes <= 0 || size <= _timeouts.maxBodyBytes)
        return false;
    _abortReason = HttpErrorKind::badResponse;
    dropConnection();
    _state->buffer.clear();
    _state->buffer.squeeze();
    fail(HttpErrorKind::badResponse,
        QStringLiteral("Reply larger than ") + QString::number(_timeouts.maxBodyBytes / (1024 * 1024))
            + QStringLiteral(" MiB; the request was ended"));
    return true;
}

void HttpTransfer::enterPhase(Phase phase)
{
    _phase = phase;
    std::chrono::milliseconds limit = _timeouts.connect;
    if (phase == Phase::send)
        limit = _timeouts.send;
    else if (phase == Phase::receive)
        limit = _timeouts.receive;
    if (limit.count() > 0)
        _timer.start(limit);
    else
        _timer.stop();
}

void HttpTransfer::onTimeout()
{
    switch (_phase) {
    case Phase::connect:
        abort(HttpErrorKind::connectionTimeout);
        break;
    case Phase::send:
        abort(HttpErrorKind::sendTimeout);
        break;
    case Phase::receive:
        abort(HttpErrorKind::receiveTimeout);
        break;
    }
}

void HttpTransfer::abort(HttpErrorKind reason)
{
    if (_state->finished)
        return;
    _abortReason = reason;
    dropConnection();
    fail(reason,
        reason == HttpErrorKind::cancel ? QStringLiteral("Request cancelled")
                                        : QStringLiteral("Request timed out"));
}

void HttpTransfer::onMetaData()
{
    enterPhase(Phase::receive);
    if (!_reply || _state->headersReady)
        return;
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && refuseOversize(length.toLongLong()))
        return;
    _state->status = status.toInt();
    _state->headers = _reply->rawHeaderPairs();
    _state->finalUrl = _reply->url();
    _state->headersReady = true;
    if (streamAccepted())
        _deadline.stop();
    _state->wake();
}

void HttpTransfer::onReadyRead()
{
    enterPhase(Phase::receive);
    if (!_reply)
        return;
    if (refuseOversize(_state->buffer.size() + _reply->bytesAvailable()))
        return;
    _state->buffer += _reply->readAll();
    _state->wake();
}

void HttpTransfer::onFinished()
{
    _timer.stop();
    _deadline.stop();
    QNetworkReply* reply = _reply;
    if (!reply || _state->finished)
        return;
    _reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportLevel(error) || !status.isValid()) {
        fail(kindOf(error), reply->errorString());
        return;
    }
    if (refuseOversize(_state->buffer.size() + reply->bytesAvailable()))
        return;
    _state->buffer += reply->readAll();
    _state->status = status.toInt();
    _state->headers = reply->rawHeaderPairs();
    _state->finalUrl = reply->url();
    _state->headersReady = true;
    _state->finished = true;
    _state->wake();
}

void HttpTransfer::dropConnection()
{
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (QTcpSocket* socket = _socket) {
        _socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void HttpTransfer::startWire(const HttpRequest& request)
{
    const bool tls = request.url.scheme() == QLatin1String("https");
    if (tls && !QSslSocket::supportsSsl()) {
        fail(HttpErrorKind::badCertificate, QStringLiteral("TLS is not available"));
        return;
    }
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    _socket = socket;
    _wire = std::make_unique<WireAnswer>(request.method == "HEAD");
    _onWireProgress = request.options.onReceiveProgress;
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
    connect(socket, &QTcpSocket::readyRead, this, &HttpTransfer::onWireReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &HttpTransfer::onWireClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            onWireClosed();
            return;
        }
        const QString text = _socket ? _socket->errorString() : QString();
        dropConnection();
        fail(kindOf(error), text);
    });
    const quint16 port = quint16(request.url.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(request.url.host(), port);
    else
        socket->connectToHost(request.url.host(), port);
}

void HttpTransfer::onWireReadyRead()
{
    enterPhase(Phase::receive);
    if (_socket)
        readWire(_socket->readAll());
}

void HttpTransfer::onWireClosed()
{
    if (!_socket || _state->finished)
        return;
    readWire(_socket->readAll());
    if (_state->finished)
        return;
    dropConnection();
    if (!_wire->closed()) {
        fail(HttpErrorKind::connectionError, _wire->error());
        return;
    }
    readWire({});
}

void HttpTransfer::readWire(const QByteArray& bytes)
{
    if (_state->finished)
        return;
    if (!_wire->feed(bytes)) {
        dropConnection();
        // What Qt's client reports for a framing it cannot read.
        fail(kindOf(QNetworkReply::ProtocolFailure), _wire->error());
        return;
    }
    if (_wire->headReady() && !_state->headersReady) {
        if (refuseOversize(_wire->declaredLength()))
            return;
        _state->status = _wire->status();
        _state->headers = _wire->headers();
        _state->headersReady = true;
    }
    const QByteArray body = _wire->takeBody();
    if (!body.isEmpty()) {
        if (refuseOversize(_state->buffer.size() + body.size()))
            return;
        _state->buffer += body;
        if (_onWireProgress) {
            _onWireProgress(_state->buffer.size(), _wire->declaredLength());
            // The listener may have cancelled the request.
            if (_state->finished)
                return;
        }
    }
    if (_wire->complete()) {
        _timer.stop();
        _deadline.stop();
        dropConnection();
        _state->finished = true;
    }
    _state->wake();
}

void HttpTransfer::fail(HttpErrorKind kind, const QString& text)
{
    _timer.stop();
    _deadline.stop();
    if (_state->finished)
        return;
    _state->failure = kind;
    _state->failureText = text;
    _state->finished = true;
    _state->wake();
}
