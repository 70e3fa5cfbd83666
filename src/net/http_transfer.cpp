#include "net/http_transfer.h"

#include "net/request_canceller.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <exception>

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
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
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
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    fail(HttpErrorKind::receiveTimeout, QStringLiteral("No complete answer within ") + limit);
}

bool HttpTransfer::refuseOversize(qint64 size)
{
    if (_timeouts.maxBodyBytes <= 0 || size <= _timeouts.maxBodyBytes)
        return false;
    _abortReason = HttpErrorKind::badResponse;
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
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
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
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
