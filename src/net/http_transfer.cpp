#include "net/http_transfer.h"

#include "net/network_reply_transfer.h"
#include "net/request_canceller.h"
#include "net/strict_http_transfer.h"

#include <algorithm>

std::unique_ptr<HttpTransfer> HttpTransfer::start(
    QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts)
{
    if (StrictHttpTransfer::suits(request, timeouts.streaming))
        return std::make_unique<StrictHttpTransfer>(request, timeouts);
    return std::make_unique<NetworkReplyTransfer>(network, request, timeouts);
}

HttpTransfer::HttpTransfer(Timeouts timeouts)
    : _timeouts(timeouts)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &HttpTransfer::onTimeout);
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, &HttpTransfer::onDeadline);
}

HttpTransfer::~HttpTransfer()
{
    if (!_state->finished) {
        _state->failure = _abortReason.value_or(HttpErrorKind::cancel);
        _state->failureText = QStringLiteral("Request abandoned");
        _state->finished = true;
    }
    _state->wake();
}

bool HttpTransfer::watchCanceller(const HttpRequest& request)
{
    const std::shared_ptr<RequestCanceller>& canceller = request.options.canceller;
    if (!canceller)
        return true;
    if (canceller->isCancelled()) {
        fail(HttpErrorKind::cancel, QStringLiteral("Request cancelled"));
        return false;
    }
    connect(canceller.get(), &RequestCanceller::cancelled, this, [this] { abort(HttpErrorKind::cancel); });
    return true;
}

bool HttpTransfer::streamAccepted() const
{
    const int status = _state->status.value_or(0);
    return _timeouts.streaming && _state->headersReady && status >= 200 && status < 300;
}

void HttpTransfer::startDeadline()
{
    if (_timeouts.deadline.count() <= 0 || _state->finished)
        return;
    // What earlier exchanges of the fetch took is gone; none left ends this
    // one at the next turn of the event loop.
    _deadline.start(std::max(_timeouts.deadline - _timeouts.deadlineUsed, std::chrono::milliseconds(0)));
}

void HttpTransfer::stopTimers()
{
    _timer.stop();
    _deadline.stop();
}

void HttpTransfer::onDeadline()
{
    if (_state->finished || streamAccepted())
        return;
    if (finishWhole())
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
        if (!_state->finished && finishWhole())
            return;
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

void HttpTransfer::succeed()
{
    stopTimers();
    if (_state->finished)
        return;
    _state->finished = true;
    _state->wake();
}

void HttpTransfer::fail(HttpErrorKind kind, const QString& text)
{
    stopTimers();
    if (_state->finished)
        return;
    _state->failure = kind;
    _state->failureText = text;
    _state->finished = true;
    _state->wake();
}
