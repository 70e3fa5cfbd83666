#include "data/chat/chat_http_client.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

int statusOf(QNetworkReply* reply)
{
    const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

// Keeps at most `limit` bytes of a reply's body as it arrives; past that it
// keeps the first `limit` bytes and aborts the reply, so a hostile answer
// never grows without bound in memory.
class ReplyBodyLimit : public QObject {
public:
    ReplyBodyLimit(QNetworkReply* reply, qint64 limit)
        : QObject(reply)
        , _limit(limit)
    {
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
        take(reply);
    }
    void take(QNetworkReply* reply)
    {
        if (_overflow)
            return;
        _body += reply->readAll();
        if (_body.size() > _limit) {
            _body.truncate(_limit);
            _overflow = true;
            reply->abort();
        }
    }
    const QByteArray& body() const { return _body; }
    bool overflowed() const { return _overflow; }

private:
    qint64 _limit;
    QByteArray _body;
    bool _overflow = false;
};

} // namespace

// --- ChatHttpStream --------------------------------------------------------

ChatHttpStream::ChatHttpStream(QNetworkReply* reply, QObject* parent)
    : QObject(parent)
    , _reply(reply)
{
    // The reply stays a child of its network manager, which must outlive it.
    connect(reply, &QNetworkReply::metaDataChanged, this, &ChatHttpStream::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (_listening)
            drain();
    });
    connect(reply, &QNetworkReply::finished, this, &ChatHttpStream::onFinished);
}

ChatHttpStream::~ChatHttpStream()
{
    if (_reply) {
        _reply->disconnect(this);
        if (!_reply->isFinished())
            _reply->abort();
        _reply->deleteLater();
    }
}

void ChatHttpStream::onMetaData()
{
    if (_headSeen || !_reply)
        return;
    const int status = statusOf(_reply);
    if (status == 0)
        return;
    _status = status;
    _headSeen = true;
    Q_EMIT headReady();
}

void ChatHttpStream::onFinished()
{
    if (!_reply)
        return;
    _finished = true;
    // A refusal (a status other than 200) is an answer, read by openStream();
    // an accepted stream that ends with an error broke off.
    const int status = statusOf(_reply);
    if (_reply->error() != QNetworkReply::NoError && !_cancelled && (status == 0 || status == 200))
        _failure = _reply->errorString();
    if (!_headSeen) {
        _status = statusOf(_reply);
        _headSeen = true;
        Q_EMIT headReady();
    }
    if (_listening)
        drain();
}

void ChatHttpStream::listen(DataHandler onData, EndHandler onEnd, ErrorHandler onError)
{
    _onData = std::move(onData);
    _onEnd = std::move(onEnd);
    _onError = std::move(onError);
    _listening = true;
    QTimer::singleShot(0, this, &ChatHttpStream::drain);
}

void ChatHttpStream::drain()
{
    if (_cancelled || _ended || !_reply)
        return;
    QPointer<ChatHttpStream> self(this);
    if (_reply->bytesAvailable() > 0) {
        const QByteArray piece = _reply->readAll();
        // A copy: the handler may cancel the stream, which drops the stored one.
        if (DataHandler onData = _onData)
            onData(piece);
        if (!self || _cancelled)
            return;
    }
    if (_finished && _reply->bytesAvailable() == 0) {
        _ended = true;
        if (!_failure.isEmpty()) {
            if (ErrorHandler onError = _onError)
                onError(_failure);
        } else if (EndHandler onEnd = _onEnd) {
            onEnd();
        }
    }
}

void ChatHttpStream::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    _onData = {};
    _onEnd = {};
    _onError = {};
    if (_reply && !_finished)
        _reply->abort();
}

// --- ChatHttpClient --------------------------------------------------------

ChatHttpClient::ChatHttpClient(QObject* parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
{
    _network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ChatHttpClient::~ChatHttpClient()
{
    close();
}

QNetworkReply* ChatHttpClient::start(const ChatHttpRequest& request)
{
    QNetworkRequest r(request.url);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (request.timeout)
        r.setTransferTimeout(int(request.timeout->count()));
    if (request.body.isEmpty() && request.method == "GET")
        return _network->get(r);
    return _network->sendCustomRequest(r, request.method, request.body);
}

QCoro::Task<ChatHttpResult> ChatHttpClient::send(ChatHttpRequest request)
{
    if (_closed)
        throw ChatHttpError(ChatHttpError::Kind::cancelled, QStringLiteral("The client was closed"));
    QPointer<QNetworkReply> reply = start(request);
    QPointer<ReplyBodyLimit> body = new ReplyBodyLimit(reply, maxBodyBytes);
    bool timedOut = false;
    QTimer* timer = nullptr;
    if (request.timeout) {
        timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        timer->start(request.timeout->count());
    }
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        throw ChatHttpError(ChatHttpError::Kind::cancelled, QStringLiteral("The client was closed"));
    if (timer)
        timer->stop();
    body->take(reply);
    if (body->overflowed()) {
        reply->deleteLater();
        throw ChatHttpError(ChatHttpError::Kind::connection,
            QStringLiteral("The answer is larger than %1 MiB").arg(maxBodyBytes / (1024 * 1024)));
    }
    const int status = statusOf(reply);
    const QNetworkReply::NetworkError error = reply->error();
    if (timedOut || error == QNetworkReply::TimeoutError) {
        reply->deleteLater();
        throw ChatHttpError(ChatHttpError::Kind::timeout,
            QStringLiteral("No answer within ")
                + QString::number(request.timeout ? request.timeout->count() : 0) + QStringLiteral(" ms"));
    }
    if (status == 0) {
        const bool cancelled = error == QNetworkReply::OperationCanceledError;
        const QString detail = reply->errorString();
        reply->deleteLater();
        throw ChatHttpError(
            cancelled ? ChatHttpError::Kind::cancelled : ChatHttpError::Kind::connection, detail);
    }
    ChatHttpResult result { status, body->body() };
    reply->deleteLater();
    co_return result;
}

QCoro::Task<ChatHttpStreamOpen> ChatHttpClient::openStream(ChatHttpRequest request)
{
    if (_closed)
        throw ChatHttpError(ChatHttpError::Kind::cancelled, QStringLiteral("The client was closed"));
    request.timeout.reset();
    QPointer<ChatHttpStream> stream = new ChatHttpStream(start(request), this);
    if (request.headTimeout && request.headTimeout->count() > 0) {
        // A server that never answers must not keep the turn waiting.
        QTimer::singleShot(*request.headTimeout, stream, [stream] {
            if (!stream || stream->_headSeen || !stream->_reply)
                return;
            stream->_headTimedOut = true;
            stream->_reply->abort();
        });
    }
    if (!stream->_headSeen)
        co_await qCoro(stream.data(), &ChatHttpStream::headReady);
    if (!stream || stream->_cancelled)
        throw ChatHttpError(ChatHttpError::Kind::cancelled, QStringLiteral("The client was closed"));
    if (stream->_headTimedOut) {
        stream->deleteLater();
        throw ChatHttpError(ChatHttpError::Kind::timeout,
            QStringLiteral("No answer within ") + QString::number(request.headTimeout->count())
                + QStringLiteral(" ms"));
    }
    if (stream->_status == 0) {
        const QString detail = stream->_reply ? stream->_reply->errorString() : QStringLiteral("No answer");
        stream->deleteLater();
        throw ChatHttpError(ChatHttpError::Kind::connection, detail);
    }
    if (stream->_status != 200) {
        // The body of a refusal is read for the error text, at most its
        // first megabyte.
        QPointer<ReplyBodyLimit> refusal
            = stream->_reply ? new ReplyBodyLimit(stream->_reply, maxRefusalBytes) : nullptr;
        while (stream && stream->_reply && !stream->_finished && !(refusal && refusal->overflowed()))
            co_await qCoro(stream->_reply.data(), &QNetworkReply::finished);
        if (!stream)
            throw ChatHttpError(ChatHttpError::Kind::cancelled, QStringLiteral("The client was closed"));
        if (refusal && stream->_reply)
            refusal->take(stream->_reply);
        ChatHttpStreamOpen refused { stream->_status, refusal ? refusal->body() : QByteArray(), {} };
        stream->cancel();
        stream->deleteLater();
        co_return refused;
    }
    co_return ChatHttpStreamOpen { 200, {}, stream };
}

void ChatHttpClient::close()
{
    if (_closed)
        return;
    _closed = true;
    for (ChatHttpStream* stream : findChildren<ChatHttpStream*>(Qt::FindDirectChildrenOnly))
        stream->cancel();
    for (QNetworkReply* reply : _network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        if (!reply->isFinished())
            reply->abort();
    }
}
