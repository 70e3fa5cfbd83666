#include "stand_in_http.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

QByteArray StandInRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString StandInRequest::queryValue(const QString& key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

Json StandInRequest::json() const
{
    std::optional<Json> parsed = json::parse(body);
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

QString StandInRequest::bearerToken() const
{
    const QByteArray value = header("Authorization");
    if (!value.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(value.mid(7)).trimmed();
}

StandInReply StandInReply::json(int status, const Json& body)
{
    StandInReply reply;
    reply.status = status;
    reply.body = json::dump(body);
    return reply;
}

StandInReply StandInReply::html(int status, const QString& page)
{
    StandInReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page.toUtf8();
    return reply;
}

StandInReply StandInReply::redirect(const QString& location)
{
    StandInReply reply;
    reply.status = 302;
    reply.contentType = "text/plain";
    reply.headers.append({ "Location", location.toUtf8() });
    return reply;
}

StandInReply StandInReply::media(
    const StandInRequest& request, const QByteArray& type, const QByteArray& body)
{
    StandInReply reply;
    reply.contentType = type;
    reply.body = body;
    reply.headers.append({ QByteArray("Accept-Ranges"), QByteArray("bytes") });
    const QByteArray asked = request.header("Range").trimmed();
    if (asked.isEmpty())
        return reply;
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(asked));
    const qint64 size = body.size();
    qint64 first = -1;
    qint64 last = size - 1;
    if (match.hasMatch() && !match.captured(1).isEmpty()) {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = std::min(last, match.captured(2).toLongLong());
    } else if (match.hasMatch() && !match.captured(2).isEmpty()) {
        first = std::max<qint64>(0, size - match.captured(2).toLongLong()); // the last N bytes
    }
    if (first < 0 || first > last) {
        StandInReply refused;
        refused.contentType = type;
        refused.status = 416;
        refused.headers.append({ QByteArray("Content-Range"), "bytes */" + QByteArray::number(size) });
        return refused;
    }
    reply.status = 206;
    reply.body = body.mid(first, last - first + 1);
    reply.headers.append({ QByteArray("Content-Range"),
        "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
            + QByteArray::number(size) });
    return reply;
}

StandInReply StandInReply::stream(const QByteArray& contentType, QList<QByteArray> pieces)
{
    StandInReply reply;
    reply.contentType = contentType;
    reply.pieces = std::move(pieces);
    reply.streamed = true;
    return reply;
}

StandInReply StandInReply::endlessStream(
    const QByteArray& contentType, int paceMs, std::function<QByteArray(qsizetype index)> nextPiece)
{
    StandInReply reply;
    reply.contentType = contentType;
    reply.streamed = true;
    reply.paceMs = paceMs;
    reply.nextPiece = std::move(nextPiece);
    return reply;
}

StandInReply StandInReply::error(int status, const QString& code, const QString& message)
{
    return json(status,
        Json { { "status", "error" }, { "error", json::toStd(code) }, { "message", json::toStd(message) } });
}

StandInReply StandInReply::passOn()
{
    StandInReply reply;
    reply.passedOn = true;
    return reply;
}

void StandInRouter::on(const QByteArray& method, const QString& pattern, Handler handler)
{
    _routes.append(Route { method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler) });
}

std::optional<QHash<QString, QString>> StandInRouter::match(const QStringList& pattern, const QString& path)
{
    // Split as sent, each segment then decoded on its own.
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != pattern.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString segment = QUrl::fromPercentEncoding(segments[i].toUtf8());
        if (pattern[i].startsWith(QLatin1Char(':')))
            params.insert(pattern[i].mid(1), segment);
        else if (pattern[i] != segment)
            return std::nullopt;
    }
    return params;
}

StandInReply StandInRouter::dispatch(StandInRequest request) const
{
    // The path as sent; a request made in code may carry only its decoded
    // path, which is encoded again so that matching decodes it just once.
    const QString sent = request.encodedPath.isEmpty()
        ? QString::fromLatin1(QUrl::toPercentEncoding(request.path, "/"))
        : request.encodedPath;
    for (const Route& route : _routes) {
        if (route.method != request.method)
            continue;
        if (std::optional<QHash<QString, QString>> params = match(route.segments, sent)) {
            request.params = std::move(*params);
            try {
                StandInReply reply = route.handler(request);
                if (reply.passedOn)
                    continue;
                return reply;
            } catch (const std::exception& e) {
                return StandInReply::error(
                    500, QStringLiteral("internal_error"), QString::fromUtf8(e.what()));
            }
        }
    }
    return StandInReply::error(404, QStringLiteral("not_found"),
        QStringLiteral("No stand-in route for ") + QString::fromLatin1(request.method) + QLatin1Char(' ')
            + request.path);
}

StandInStreamWriter::StandInStreamWriter(QTcpSocket* socket, StandInReply reply, int paceMs, QObject* parent)
    : QObject(parent)
    , _socket(socket)
    , _reply(std::move(reply))
    , _paceMs(qMax(0, _reply.paceMs >= 0 ? _reply.paceMs : paceMs))
    , _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &StandInStreamWriter::writeNext);
}

StandInStreamWriter::~StandInStreamWriter() = default;

void StandInStreamWriter::start()
{
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
        finish(false, true);
        return;
    }
    connect(_socket, &QTcpSocket::disconnected, this, [this] { finish(false, true); });
    connect(_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false, true); });
    if (_reply.holdMs > 0)
        QTimer::singleShot(_reply.holdMs, this, &StandInStreamWriter::writeHead);
    else
        writeHead();
}

void StandInStreamWriter::writeHead()
{
    if (_finished || !_socket || _socket->state() != QAbstractSocket::ConnectedState) {
        finish(false, true);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(_reply.status)
        + " OK\r\nContent-Type: " + _reply.contentType
        + "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked\r\n" + "Connection: close\r\n";
    for (const auto& [name, value] : _reply.headers)
        head += name + ": " + value + "\r\n";
    _socket->write(head + "\r\n");
    writeNext();
}

void StandInStreamWriter::writeNext()
{
    if (_finished)
        return;
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
        finish(false, true);
        return;
    }
    if (endless()) {
        // A client that does not keep up is not buffered for without end.
        if (_socket->bytesToWrite() <= maxQueuedBytes) {
            const QByteArray piece = _reply.nextPiece(_written);
            if (!piece.isEmpty())
                _socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            ++_written;
        }
        _timer->start(_paceMs);
        return;
    }
    if (_written >= _reply.pieces.size()) {
        finish(true);
        return;
    }
    const QByteArray& piece = _reply.pieces.at(_written);
    if (!piece.isEmpty())
        _socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    ++_written;
    _timer->start(_written >= _reply.pieces.size() ? 0 : _paceMs);
}

void StandInStreamWriter::end()
{
    finish(!endless() && _written >= _reply.pieces.size());
}

void StandInStreamWriter::finish(bool complete, bool peerGone)
{
    if (_finished)
        return;
    _finished = true;
    _timer->stop();
    if (_socket) {
        _socket->disconnect(this);
        // A client that hung up has a socket that is closing (its error is
        // reported before its state changes): writing the last chunk there
        // would arm a notifier on a descriptor that is gone.
        if (!peerGone && _socket->state() == QAbstractSocket::ConnectedState) {
            _socket->write("0\r\n\r\n");
            _socket->disconnectFromHost();
        }
    }
    if (_reply.onEnd)
        _reply.onEnd(_written, complete);
    deleteLater();
}
