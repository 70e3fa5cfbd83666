#include "net/network_reply_transfer.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <exception>

namespace {

HttpErrorKind replyErrorKind(QNetworkReply::NetworkError error)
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

NetworkReplyTransfer::NetworkReplyTransfer(
    QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts)
    : HttpTransfer(timeouts)
{
    if (watchCanceller(request))
        send(network, request);
}

NetworkReplyTransfer::~NetworkReplyTransfer()
{
    dropConnection();
}

void NetworkReplyTransfer::send(QNetworkAccessManager& network, const HttpRequest& request)
{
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
            if (sent > 0 && phase() != Phase::receive)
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
    connect(reply, &QNetworkReply::metaDataChanged, this, &NetworkReplyTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkReplyTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &NetworkReplyTransfer::onFinished);
    // The network manager went away with the reply still open.
    connect(reply, &QObject::destroyed, this,
        [this] { fail(_abortReason.value_or(HttpErrorKind::cancel), QStringLiteral("Request abandoned")); });
    enterPhase(Phase::connect);
    startDeadline();
}

void NetworkReplyTransfer::onMetaData()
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
        stopDeadline();
    _state->wake();
}

void NetworkReplyTransfer::onReadyRead()
{
    enterPhase(Phase::receive);
    if (!_reply)
        return;
    if (refuseOversize(_state->buffer.size() + _reply->bytesAvailable()))
        return;
    _state->buffer += _reply->readAll();
    _state->wake();
}

void NetworkReplyTransfer::onFinished()
{
    stopTimers();
    QNetworkReply* reply = _reply;
    if (!reply || _state->finished)
        return;
    _reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportLevel(error) || !status.isValid()) {
        fail(replyErrorKind(error), reply->errorString());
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

void NetworkReplyTransfer::dropConnection()
{
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
