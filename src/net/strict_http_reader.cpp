#include "net/strict_http_reader.h"

#include <cctype>

bool StrictHttpReader::feed(QByteArrayView bytes)
{
    if (!_error.isEmpty())
        return false;
    _in.append(bytes);
    while (_phase != Phase::done && step()) { }
    // The exchange is one answer, then the close: nothing may follow the
    // end its framing declared.
    if (_phase == Phase::done && _pos < _in.size())
        broken(QStringLiteral("The answer goes on past the end its framing declared"));
    _in.remove(0, _pos);
    _pos = 0;
    return _error.isEmpty();
}

bool StrictHttpReader::closed()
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

bool StrictHttpReader::broken(const QString& text)
{
    if (_error.isEmpty())
        _error = text;
    return false;
}

// The next line without its line end; none while it is not complete (or
// when it is longer than `limit`, which breaks the answer).
std::optional<QByteArrayView> StrictHttpReader::takeLine(qsizetype limit)
{
    const qsizetype end = _in.indexOf('\n', _pos);
    if (end < 0) {
        // A CR at the end of what came so far may be the start of the line
        // end: it counts only once a byte other than LF follows, as in a
        // complete line, so the cut of the reads does not change the answer.
        qsizetype pending = _in.size() - _pos;
        if (pending > 0 && _in.endsWith('\r'))
            --pending;
        if (pending > limit)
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

void StrictHttpReader::takeBytes(qint64 most)
{
    const qint64 n = qMin<qint64>(most, _in.size() - _pos);
    _body.append(_in.constData() + _pos, n);
    _pos += n;
    _received += n;
    _remaining -= n;
}

// One step of the reading; false when it needs more bytes or the answer broke.
bool StrictHttpReader::step()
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

bool StrictHttpReader::headLine(QByteArrayView line)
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
        _http10 = line[7] == '0';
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

bool StrictHttpReader::endOfHead()
{
    // An interim answer (100 Continue and the like): the real one follows.
    if (_status >= 100 && _status < 200) {
        _phase = Phase::statusLine;
        return true;
    }
    // Transfer-Encoding is a list: empty elements ("chunked,", ", chunked")
    // are no codings.
    bool hasCodings = false;
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    for (const auto& h : _headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            hasCodings = true;
            for (const QByteArray& value : h.second.split(',')) {
                if (const QByteArray coding = value.trimmed().toLower(); !coding.isEmpty())
                    codings << coding;
            }
        } else if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& value : h.second.split(','))
                lengths << value.trimmed();
        }
    }
    // Either field could be the one that frames the body, and an HTTP/1.0
    // peer knows no transfer codings: whichever is read, the answer may
    // not be the one sent.
    if (hasCodings && !lengths.isEmpty())
        return broken(QStringLiteral("The answer has both a Transfer-Encoding and a Content-Length"));
    if (hasCodings && _http10)
        return broken(QStringLiteral("The HTTP/1.0 answer has a Transfer-Encoding"));
    if (hasCodings && codings.isEmpty())
        return broken(QStringLiteral("The Transfer-Encoding of the answer names no coding"));
    // The request sends no TE: chunked, once, is the only coding the answer
    // may use. Any other would hand over its encoded bytes as the body.
    if (hasCodings && (codings.size() > 1 || codings.first() != "chunked"))
        return broken(QStringLiteral("The answer uses a transfer coding the request did not ask for"));
    _headReady = true;
    if (_headRequest || _status == 204 || _status == 304) {
        _phase = Phase::done;
        return true;
    }
    if (!codings.isEmpty()) {
        _phase = Phase::chunkSize;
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
