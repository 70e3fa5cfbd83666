#pragma once

#include "base/json.h"
#include "data/chat/chat_stream_token.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// One event of the stream, valid while the handler runs. Token events, the
// bulk of a reply, can be read through token() without building the
// document; json() builds it (once) for everything else.
class ChatStreamEvent {
public:
    // The event as a JSON object.
    const Json& json() const;
    // The token fields when the event is a token event whose fields all have
    // their expected types; none otherwise (then read json()).
    std::optional<ChatStreamToken> token() const;

private:
    friend class ChatStreamReader;
    struct Data;
    explicit ChatStreamEvent(const Data& data)
        : _data(data)
    { }
    const Data& _data;
    mutable std::optional<Json> _json;
};

// Cuts the body of a chat reply into events as its bytes arrive, across any
// chunk boundary.
//
// The body is a sequence of lines ending in "\n" ("\r\n" too). Each line,
// trimmed, is one of: empty (skipped); the end mark "[DONE]", alone or after
// "data:"; a bare "message" or an "event:" line (skipped); "message{...}" or
// "data: {...}" carrying one whole JSON object, the event. Lines are never
// joined; any other line (an "id:" field, a comment) is skipped.
//
// A line that is not valid UTF-8, not a JSON object, nested deeper than
// json::maxDepth, or whose event the handler rejects by throwing is logged
// once and skipped; the stream goes on. A line longer than maxLineBytes
// (no reply has one) stops the reader: overflowed() then tells the caller to
// end the stream with an error. The end mark is recognised only as a whole line, so reply text that
// contains "[DONE]" is an ordinary event.
//
// What it holds: the unfinished line (at most maxLineBytes) and the one
// event being handed over, read where it lies or parsed, about 3 times the
// longest line at the most; events are handed over one at a time, so a
// piece of many small ones holds no more than one.
class ChatStreamReader {
public:
    using EventHandler = std::function<void(const ChatStreamEvent& event)>;
    using EndHandler = std::function<void()>;

    struct Stats {
        qint64 events = 0; // events handed to the handler
        qint64 invalidUtf8 = 0; // lines skipped for bytes that are not UTF-8
        qint64 malformed = 0; // lines skipped as no JSON object (cut, broken)
        qint64 rejected = 0; // events whose handler threw
    };

    // The longest line kept; the unfinished line never grows past it.
    static constexpr qsizetype maxLineBytes = 16 * 1024 * 1024;

    ChatStreamReader(EventHandler onEvent, EndHandler onEndMark);
    ~ChatStreamReader();

    // Handles every complete line in `bytes`; the unfinished rest waits for
    // the next piece. Stops at the end mark or once cancel() was called, and
    // ignores every byte after that.
    void feed(QByteArrayView bytes);
    // The body ended cleanly: a last line without its "\n" is handled too.
    void finish();
    // Drops the unfinished line and ignores all further bytes.
    void cancel();
    // Ready for a new body.
    void reset();

    bool isStopped() const { return _stopped; }
    bool sawEndMark() const { return _sawEndMark; }
    // A line passed maxLineBytes; the reader stopped there.
    bool overflowed() const { return _overflowed; }
    const Stats& stats() const { return _stats; }
    qsizetype bufferedBytes() const { return _buffer.size(); }

    // Log lines go through debugPrint() unless replaced (tests, benchmarks).
    void setLogger(std::function<void(const QString&)> logger) { _log = std::move(logger); }

private:
    struct Parser;
    // [begin, end) is the line; the bytes up to `readableEnd` (the rest of
    // its piece) may be read past its end.
    void handleLine(const char* begin, const char* end, const char* readableEnd);
    void skip(const QString& reason, const char* begin, const char* end);
    void overflow(qsizetype length);

    EventHandler _onEvent;
    EndHandler _onEndMark;
    std::function<void(const QString&)> _log;
    std::unique_ptr<Parser> _parser;
    QByteArray _buffer;
    Stats _stats;
    bool _stopped = false;
    bool _sawEndMark = false;
    bool _overflowed = false;
};
