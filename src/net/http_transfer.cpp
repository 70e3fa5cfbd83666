#include "net/http_transfer.h"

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
    QNetworkRequest netRequest(request.url);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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
    connect(reply, &QNetworkReply::requestSent, this, [this] { enterPhase(Phase::receive); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    // The network manager went away with the reply still open.
    connect(reply, &QObject::destroyed, this,
        [this] { fail(_abortReason.value_or(HttpErrorKind::cancel), QStringLiteral("Request abandoned")); });
    enterPhase(Phase::connect);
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
    _state->status = status.toInt();
    _state->headers = _reply->rawHeaderPairs();
    _state->finalUrl = _reply->url();
    _state->headersReady = true;
    _state->wake();
}

void HttpTransfer::onReadyRead()
{
    enterPhase(Phase::receive);
    if (!_reply)
        return;
    _state->buffer += _reply->readAll();
    _state->wake();
}

void HttpTransfer::onFinished()
{
    _timer.stop();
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
    if (_state->finished)
        return;
    _state->failure = kind;
    _state->failureText = text;
    _state->finished = true;
    _state->wake();
}
