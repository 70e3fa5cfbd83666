#pragma once

#include "net/http_request.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// One HTTP/1.1 answer read from its bytes as they arrive, taking its framing
// to the letter: a chunk size line that is not a size, a chunk whose bytes do
// not end where its size line said, a close before the last chunk or before
// the declared length, or bytes after the end the framing declared is a
// broken answer, never a shorter (or longer) body. Conflicting framing
// (Transfer-Encoding beside Content-Length, or in an HTTP/1.0 answer) is
// broken too, and so is any transfer coding but a single chunked: the
// request asks for none (it sends no TE), so a gzip body would be handed
// over still encoded. The result does not depend on how the bytes were cut into
// reads. Knows nothing of sockets: the bytes come from feed().
class StrictHttpReader {
public:
    // The longest chunk size line, without its line end.
    static constexpr qsizetype maxChunkLineBytes = 4096;
    // The most bytes of a head (status line and fields), or of a trailer.
    static constexpr qsizetype maxHeadBytes = 256 * 1024;

    explicit StrictHttpReader(bool headRequest)
        : _headRequest(headRequest)
    { }

    // Takes the next bytes; false once the answer is broken (see error()).
    bool feed(QByteArrayView bytes);
    // The connection closed; false when that cut the answer short.
    bool closed();

    bool headReady() const { return _headReady; }
    // The framing says the body is whole; any further byte breaks the answer.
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
    bool _http10 = false;
    int _status = 0;
    HttpHeaders _headers;
    qint64 _declaredLength = -1;
    qint64 _remaining = 0; // of the declared length, or of the current chunk
    qint64 _received = 0;
    QByteArray _body;
    QString _error;
};
