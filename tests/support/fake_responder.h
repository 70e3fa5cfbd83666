#pragma once

#include "base/json.h"
#include "fake_request.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <memory>

struct FakeExchange;

// How a streamed body is framed on the wire, and what a break looks like.
//
// Qt's HTTP client (6.4) does not always report a chunked body that breaks
// off as an error: when the break comes close behind the response head it
// may retry the request or finish the reply cleanly. A body cut short of a
// declared length is always reported. So a test that needs the client to
// see a broken stream uses Length.
enum class FakeStreamMode {
    // Transfer-Encoding: chunked, each write one chunk; end() keeps the
    // connection for the next request.
    Chunked,
    // No length: the body ends when the host closes the connection, so to
    // an HTTP client abort() looks the same as end().
    CloseDelimited,
    // A declared Content-Length: the one in the headers given to
    // startStream(), or for a scripted stream the script's total (two bytes
    // more when it ends in Hold or Abort, so the body stays open). abort()
    // sends one space byte before the reset (when that leaves the body still
    // short) so that the client always notices the break; end() short of the
    // length is such a break too.
    Length,
};

// What a scripted stream does after its last step.
enum class FakeStreamEnd { End, Hold, Abort };

// One step of a scripted stream: wait `delayMs` (0: the next event-loop
// turn), then write `bytes` as one piece.
struct FakeStreamStep {
    QByteArray bytes;
    int delayMs = 0;
};

// Helpers for server-sent event text.
struct FakeSse {
    // "event: <name>\n" then one "data: " line per line of `data`, then a blank line.
    static QByteArray event(const QByteArray& name, const QByteArray& data);
    static QByteArray event(const QByteArray& name, const Json& data);
    // "data: <compact JSON>\n\n".
    static QByteArray data(const Json& value);
    // Splits `bytes` into steps of `pieceSize` bytes each (the last may be shorter).
    static QList<FakeStreamStep> pieces(const QByteArray& bytes, int pieceSize, int delayMs = 0);
};

// A canned answer: what onReply()/onSequence() send and what
// FakeResponder::send() takes. Build one with the factories.
struct FakeReply {
    enum class Kind {
        Normal, // status line, headers, body with its Content-Length
        Truncated, // Content-Length says `claimedLength`, fewer bytes follow, then a close
        Hang, // never answered; the connection stays open
        Drop, // the connection is closed without an answer (Qt's client retries twice)
        Reset, // the connection is reset without an answer (Qt's client retries twice)
        Stream, // a streamed body played from `steps`
    };

    Kind kind = Kind::Normal;
    int status = 200;
    FakeHeaders headers;
    QByteArray body;
    qint64 claimedLength = 0;
    QList<FakeStreamStep> steps;
    FakeStreamEnd end = FakeStreamEnd::End;
    FakeStreamMode mode = FakeStreamMode::Chunked;
    int delayMs = 0; // wait before the answer starts

    static FakeReply json(int status, const Json& body);
    static FakeReply text(
        int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    // An HTML error page such as a proxy in front of the service sends.
    static FakeReply html(int status, const QByteArray& page);
    // No body at all ("Content-Length: 0").
    static FakeReply empty(int status = 200);
    static FakeReply truncated(int status, const QByteArray& partialBody, qint64 claimedLength,
        const QByteArray& contentType = "application/json");
    static FakeReply hang();
    static FakeReply drop();
    static FakeReply reset();
    // A stream with "Content-Type: text/event-stream" unless `headers` name another.
    static FakeReply stream(int status, const QList<FakeStreamStep>& steps,
        FakeStreamEnd end = FakeStreamEnd::End, FakeStreamMode mode = FakeStreamMode::Chunked,
        const FakeHeaders& headers = {});

    FakeReply withHeader(const QByteArray& name, const QByteArray& value) const;
    FakeReply after(int delayMs) const;
};

// The answering side of one request: a cheap shared handle. The handler of
// a route gets one; copy it to keep answering after the handler returned
// (a held-open stream written later by the test). Every call on a handle
// whose client has gone, or whose answer is complete, does nothing, so a
// test never crashes on a closed connection.
//
// A request that gets no answer hangs: the host never replies (the way to
// test client time-outs). Later requests on the same connection wait behind
// it, as HTTP/1.1 requires; other connections are not affected.
class FakeResponder {
public:
    FakeResponder() = default;

    const FakeRequest& request() const;
    int connectionId() const;

    // A complete answer. A Content-Length is added unless `headers` name one;
    // a Content-Length that does not match the body (a lying one) closes the
    // connection after the bytes, as does "Connection: close".
    void reply(int status, const FakeHeaders& headers = {}, const QByteArray& body = {});
    void json(int status, const Json& body, const FakeHeaders& headers = {});
    // Sends a canned answer, after its delay.
    void send(const FakeReply& reply);

    // Sends the status line and headers of a streamed body (a "Content-Length"
    // among `headers` makes it a Length stream), then each write()
    // goes out at once (flushed, Nagle off) as one piece; chunked mode makes
    // each write one chunk. An HTTP/1.0 client always gets CloseDelimited.
    // A client may still read several pieces at once; to pin a split point,
    // write the first part, wait until the client saw it, then write the rest.
    void startStream(
        int status, const FakeHeaders& headers = {}, FakeStreamMode mode = FakeStreamMode::Chunked);
    void write(const QByteArray& bytes);
    // Writes bytes to the connection as they are, bypassing any framing
    // (broken chunk framing, or a whole hand-made answer in place of reply()).
    void writeRaw(const QByteArray& bytes);
    void flush();
    // Ends a stream cleanly: the last chunk in chunked mode, a graceful close otherwise.
    void end();
    // Resets the connection at once (mid-line if need be); see FakeStreamMode
    // for what the client makes of it. Before any answer, Qt's client retries
    // the request (up to twice) before it reports the error.
    void abort();
    // Plays `steps` one after the other and then does `end`. Starts a 200
    // "text/event-stream" chunked stream first when none is open.
    void play(const QList<FakeStreamStep>& steps, FakeStreamEnd end = FakeStreamEnd::End);

    bool isOpen() const; // the client's connection is still up
    bool hasResponded() const; // anything was sent (or the connection was dropped)
    bool isStreaming() const; // a stream is open and not yet ended
    bool isFinished() const; // the answer is complete or the connection is gone

private:
    friend class FakeHttpConnection;
    explicit FakeResponder(std::shared_ptr<FakeExchange> exchange);

    std::shared_ptr<FakeExchange> _exchange;
};

Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(FakeStreamMode)
Q_DECLARE_METATYPE(FakeStreamEnd)
