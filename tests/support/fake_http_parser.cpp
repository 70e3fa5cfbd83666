#include "fake_http_parser.h"

#include <QUrl>

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= ' ' || c >= 127 || c == ':' || c == '(' || c == ')' || c == '"' || c == '/' || c == '['
            || c == ']' || c == '?' || c == '=' || c == '{' || c == '}' || c == ',' || c == ';' || c == '\\'
            || c == '<' || c == '>' || c == '@')
            return false;
    }
    return true;
}

bool allDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

bool FakeHttpParser::takeLine(QByteArray& line)
{
    const qsizetype nl = _buffer.indexOf('\n');
    if (nl < 0)
        return false;
    line = _buffer.left(nl);
    if (line.endsWith('\r'))
        line.chop(1);
    _buffer.remove(0, nl + 1);
    return true;
}

FakeHttpParser::Result FakeHttpParser::fail(QString& error, const QString& why)
{
    error = why;
    return Result::Error;
}

bool FakeHttpParser::takeContinueRequest()
{
    const bool pending = _continuePending;
    _continuePending = false;
    return pending;
}

bool FakeHttpParser::wantsKeepAlive(const FakeRequest& request)
{
    const QByteArray connection = request.header("Connection").toLower();
    if (request.version == "HTTP/1.0")
        return connection.contains("keep-alive");
    return !connection.contains("close");
}

FakeHttpParser::Result FakeHttpParser::parseHead(QString& error)
{
    // Empty lines before a request line are allowed and skipped.
    while (_buffer.startsWith("\r\n") || _buffer.startsWith('\n'))
        _buffer.remove(0, _buffer.startsWith('\n') ? 1 : 2);

    qsizetype headEnd = -1;
    qsizetype bodyStart = -1;
    for (qsizetype nl = _buffer.indexOf('\n'); nl >= 0; nl = _buffer.indexOf('\n', nl + 1)) {
        if (_buffer.mid(nl + 1, 1) == "\n") {
            headEnd = nl;
            bodyStart = nl + 2;
            break;
        }
        if (_buffer.mid(nl + 1, 2) == "\r\n") {
            headEnd = nl;
            bodyStart = nl + 3;
            break;
        }
    }
    if (headEnd < 0) {
        if (_buffer.size() > kMaxHeadBytes)
            return fail(error, QStringLiteral("request head too large"));
        return Result::NeedMore;
    }
    if (headEnd > kMaxHeadBytes)
        return fail(error, QStringLiteral("request head too large"));

    const QByteArray head = _buffer.left(headEnd);
    _buffer.remove(0, bodyStart);
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1."))
        return fail(error, QStringLiteral("malformed request line"));

    _request = FakeRequest();
    _request.method = requestLine[0];
    _request.version = requestLine[2];
    QByteArray target = requestLine[1];
    _request.rawTarget = QString::fromUtf8(target);
    const QByteArray lowerTarget = target.toLower();
    if (lowerTarget.startsWith("http://") || lowerTarget.startsWith("https://")) {
        // Absolute form (as sent to a proxy): keep the path and query only.
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype hash = target.indexOf('#');
    if (hash >= 0)
        target.truncate(hash);
    const qsizetype question = target.indexOf('?');
    const QByteArray rawPath = question < 0 ? target : target.left(question);
    _request.rawPath = QString::fromUtf8(rawPath);
    _request.path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        _request.query = QUrlQuery(QString::fromUtf8(target.mid(question + 1)));

    for (const QByteArray& line : std::as_const(lines)) {
        if (line.startsWith(' ') || line.startsWith('\t'))
            return fail(error, QStringLiteral("folded header line"));
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(error, QStringLiteral("malformed header line"));
        _request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }

    const QByteArray transferEncoding = _request.header("Transfer-Encoding").toLower();
    if (!transferEncoding.isEmpty()) {
        const QList<QByteArray> codings = transferEncoding.split(',');
        if (codings.last().trimmed() != "chunked")
            return fail(error, QStringLiteral("request body length unknown"));
        _request.chunked = true;
        _phase = Phase::ChunkSize;
    } else {
        const QList<QByteArray> lengths = _request.headerValues("Content-Length");
        qint64 length = 0;
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            const QByteArray value = lengths[i].trimmed();
            if (!allDigits(value) || value.size() > 15 || (i > 0 && value.toLongLong() != length))
                return fail(error, QStringLiteral("bad Content-Length"));
            length = value.toLongLong();
        }
        _remaining = length;
        _phase = Phase::FixedBody;
    }
    _continuePending
        = _request.header("Expect").toLower() == "100-continue" && (_request.chunked || _remaining > 0);
    return Result::NeedMore;
}

FakeHttpParser::Result FakeHttpParser::parse(FakeRequest& out, QString& error)
{
    for (;;) {
        switch (_phase) {
        case Phase::Head: {
            const Result r = parseHead(error);
            if (r == Result::Error)
                return r;
            if (_phase == Phase::Head)
                return Result::NeedMore;
            break;
        }
        case Phase::FixedBody: {
            const qint64 take = std::min<qint64>(_remaining, _buffer.size());
            _request.body.append(_buffer.left(take));
            _buffer.remove(0, take);
            _remaining -= take;
            if (_remaining > 0)
                return Result::NeedMore;
            out = std::move(_request);
            _request = FakeRequest();
            _phase = Phase::Head;
            _continuePending = false;
            return Result::Complete;
        }
        case Phase::ChunkSize: {
            QByteArray line;
            if (!takeLine(line)) {
                if (_buffer.size() > kMaxHeadBytes)
                    return fail(error, QStringLiteral("chunk size line too long"));
                return Result::NeedMore;
            }
            const qsizetype extension = line.indexOf(';');
            const QByteArray sizeText = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = !sizeText.isEmpty() && sizeText.size() <= 15;
            const qint64 size = ok ? sizeText.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0)
                return fail(error, QStringLiteral("bad chunk size"));
            _remaining = size;
            _phase = size == 0 ? Phase::Trailers : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            const qint64 take = std::min<qint64>(_remaining, _buffer.size());
            _request.body.append(_buffer.left(take));
            _buffer.remove(0, take);
            _remaining -= take;
            if (_remaining > 0)
                return Result::NeedMore;
            _phase = Phase::ChunkDataEnd;
            break;
        }
        case Phase::ChunkDataEnd: {
            QByteArray line;
            if (!takeLine(line)) {
                if (_buffer.size() > 2)
                    return fail(error, QStringLiteral("chunk not followed by a line break"));
                return Result::NeedMore;
            }
            if (!line.isEmpty())
                return fail(error, QStringLiteral("chunk not followed by a line break"));
            _phase = Phase::ChunkSize;
            break;
        }
        case Phase::Trailers: {
            QByteArray line;
            if (!takeLine(line)) {
                if (_buffer.size() > kMaxHeadBytes)
                    return fail(error, QStringLiteral("trailer too long"));
                return Result::NeedMore;
            }
            if (!line.isEmpty()) {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0 || !isToken(line.left(colon)))
                    return fail(error, QStringLiteral("malformed trailer line"));
                _request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
                break;
            }
            out = std::move(_request);
            _request = FakeRequest();
            _phase = Phase::Head;
            _continuePending = false;
            return Result::Complete;
        }
        }
    }
}
