#pragma once

#include "fake_request.h"

#include <QByteArray>
#include <QString>

// Incremental HTTP/1.x request parser of the fake host. Bytes are appended as
// they arrive; parse() takes one complete request off the front of the
// buffer at a time, so pipelined requests come out one by one.
class FakeHttpParser {
public:
    enum class Result { NeedMore, Complete, Error };

    void append(const QByteArray& bytes) { _buffer.append(bytes); }
    bool hasBufferedBytes() const { return !_buffer.isEmpty(); }

    // Advances as far as the buffered bytes allow. On Complete the request
    // is moved into `out` and the parser is ready for the next one; on Error
    // `error` says why and the connection should be answered 400 and closed.
    Result parse(FakeRequest& out, QString& error);

    // True once per request whose headers asked for "Expect: 100-continue"
    // while its body is still to come.
    bool takeContinueRequest();

    // Whether the connection stays open after answering `request`.
    static bool wantsKeepAlive(const FakeRequest& request);

private:
    enum class Phase { Head, FixedBody, ChunkSize, ChunkData, ChunkDataEnd, Trailers };

    Result parseHead(QString& error);
    Result fail(QString& error, const QString& why);
    bool takeLine(QByteArray& line);

    QByteArray _buffer;
    Phase _phase = Phase::Head;
    FakeRequest _request;
    qint64 _remaining = 0;
    bool _continuePending = false;
};
