#include "data/chat/chat_stream_reader.h"

#include "base/debug_print.h"
#include "data/chat/stream_json_module_api.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr qsizetype kLoggedLineLength = 300;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

void trim(const char*& begin, const char*& end)
{
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(*(end - 1)))
        --end;
}

bool startsWith(const char* begin, const char* end, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return size_t(end - begin) >= n && std::memcmp(begin, prefix, n) == 0;
}

bool equals(const char* begin, const char* end, const char* text)
{
    const size_t n = std::strlen(text);
    return size_t(end - begin) == n && std::memcmp(begin, text, n) == 0;
}

} // namespace

// The parsed line an event refers to: the fast parser's document, or (for
// the line only the reference parser reads, or every line when the fast one
// is missing) an already built JSON value.
struct ChatStreamEvent::Data {
    const stream_json_module::LineParser* document = nullptr;
    const Json* fallback = nullptr;
};

const Json& ChatStreamEvent::json() const
{
    if (_data.fallback)
        return *_data.fallback;
    if (!_json)
        _json = _data.document->toJson();
    return *_json;
}

std::optional<ChatStreamToken> ChatStreamEvent::token() const
{
    return _data.fallback ? std::nullopt : _data.document->token();
}

// The fast parser, made with the first line (when its module loads);
// without it every line goes to the reference parser.
struct ChatStreamReader::Parser {
    std::unique_ptr<stream_json_module::LineParser> fast;
    bool looked = false;

    stream_json_module::LineParser* get()
    {
        if (!std::exchange(looked, true)) {
            if (const stream_json_module::Api* api = stream_json_module::api())
                fast = api->create();
        }
        return fast.get();
    }
};

ChatStreamReader::ChatStreamReader(EventHandler onEvent, EndHandler onEndMark)
    : _onEvent(std::move(onEvent))
    , _onEndMark(std::move(onEndMark))
    , _log([](const QString& line) { debugPrint(line); })
    , _parser(std::make_unique<Parser>())
{ }

ChatStreamReader::~ChatStreamReader() = default;

void ChatStreamReader::feed(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && !_stopped) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const qsizetype length = _buffer.size() + ((nl ? nl : end) - p);
        if (length > maxLineBytes) {
            overflow(length);
            return;
        }
        if (!nl) {
            _buffer.append(p, end - p);
            return;
        }
        if (_buffer.isEmpty()) {
            handleLine(p, nl, end);
        } else {
            _buffer.append(p, nl - p);
            const QByteArray line = std::exchange(_buffer, {});
            handleLine(line.constData(), line.constData() + line.size(), line.constData() + line.size());
        }
        p = nl + 1;
    }
}

void ChatStreamReader::finish()
{
    if (_stopped || _buffer.isEmpty())
        return;
    const QByteArray line = std::exchange(_buffer, {});
    handleLine(line.constData(), line.constData() + line.size(), line.constData() + line.size());
}

void ChatStreamReader::cancel()
{
    _stopped = true;
    _buffer.clear();
}

void ChatStreamReader::reset()
{
    _buffer.clear();
    _stats = {};
    _stopped = false;
    _sawEndMark = false;
    _overflowed = false;
}

void ChatStreamReader::overflow(qsizetype length)
{
    _stopped = true;
    _overflowed = true;
    _buffer.clear();
    _buffer.squeeze();
    if (_log)
        _log(QStringLiteral("[ChatService] Stream line longer than ") + QString::number(maxLineBytes)
            + QStringLiteral(" bytes (") + QString::number(length)
            + QStringLiteral(" so far): stream stopped"));
}

void ChatStreamReader::handleLine(const char* begin, const char* end, const char* readableEnd)
{
    trim(begin, end);
    if (begin == end)
        return;

    const bool data = startsWith(begin, end, "data:");
    if (data || startsWith(begin, end, "[DONE]")) {
        const char* b = data ? begin + 5 : begin;
        const char* e = end;
        trim(b, e);
        if (equals(b, e, "[DONE]")) {
            _sawEndMark = true;
            _stopped = true;
            _buffer.clear();
            if (_onEndMark)
                _onEndMark();
            return;
        }
    }

    if (equals(begin, end, "message") || startsWith(begin, end, "event:"))
        return;
    if (startsWith(begin, end, "message{"))
        begin += 7;
    else if (data) {
        begin += 5;
        trim(begin, end);
    }
    if (begin == end || *begin != '{')
        return;

    if (json::exceedsDepth(begin, end)) {
        ++_stats.malformed;
        skip(QStringLiteral("nested deeper than ") + QString::number(json::maxDepth)
                + QStringLiteral(" levels"),
            begin, end);
        return;
    }

    using Result = stream_json_module::LineParser::Result;
    ChatStreamEvent::Data parsed;
    std::optional<Json> fallback;
    stream_json_module::LineParser* fast = _parser->get();
    const Result result
        = fast ? fast->parse(begin, size_t(end - begin), size_t(readableEnd - begin)) : Result::refused;
    if (result == Result::invalidUtf8) {
        ++_stats.invalidUtf8;
        skip(QStringLiteral("invalid UTF-8"), begin, end);
        return;
    }
    if (result == Result::parsed) {
        parsed.document = fast;
    } else {
        // What the fast parser refuses beyond broken text (a number out of
        // its range) the reference parser decides.
        try {
            fallback = json::parseOrThrow(begin, end);
        } catch (const json::ParseError& e) {
            ++_stats.malformed;
            skip(QString::fromUtf8(e.what()), begin, end);
            return;
        }
        parsed.fallback = &*fallback;
    }
    const bool isObject = parsed.fallback ? parsed.fallback->is_object() : parsed.document->isObject();
    if (!isObject) {
        ++_stats.malformed;
        skip(QStringLiteral("not a JSON object"), begin, end);
        return;
    }
    ++_stats.events;
    try {
        _onEvent(ChatStreamEvent(parsed));
    } catch (const std::exception& e) {
        ++_stats.rejected;
        skip(QString::fromUtf8(e.what()), begin, end);
    }
}

void ChatStreamReader::skip(const QString& reason, const char* begin, const char* end)
{
    if (!_log)
        return;
    QString line = QString::fromUtf8(begin, qMin<qsizetype>(end - begin, kLoggedLineLength));
    if (end - begin > kLoggedLineLength)
        line += QStringLiteral("…");
    _log(QStringLiteral("[ChatService] Error parsing JSON: ") + reason + QStringLiteral(" — line: ") + line);
}
