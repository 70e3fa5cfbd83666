#include "data/chat/chat_stream_reader.h"

#include "base/debug_print.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <string>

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

Json toJson(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        Json object = Json::object();
        for (auto [key, value] : simdjson::dom::object(element))
            object[std::string(key)] = toJson(value); // a repeated key: the last value, first position
        return object;
    }
    case Type::ARRAY: {
        Json array = Json::array();
        for (simdjson::dom::element value : simdjson::dom::array(element))
            array.push_back(toJson(value));
        return array;
    }
    case Type::STRING:
        return Json(std::string(std::string_view(element)));
    case Type::INT64:
        return Json(int64_t(element));
    case Type::UINT64:
        return Json(uint64_t(element));
    case Type::DOUBLE:
        return Json(double(element));
    case Type::BOOL:
        return Json(bool(element));
    case Type::NULL_VALUE:
        return Json(nullptr);
    }
    return Json(nullptr);
}

} // namespace

// The parsed line an event refers to: a simdjson document, or (for the rare
// line only the reference parser reads) an already built JSON value.
struct ChatStreamEvent::Data {
    simdjson::dom::element root;
    const Json* fallback = nullptr;
};

const Json& ChatStreamEvent::json() const
{
    if (_data.fallback)
        return *_data.fallback;
    if (!_json)
        _json = toJson(_data.root);
    return *_json;
}

std::optional<ChatStreamToken> ChatStreamEvent::token() const
{
    if (_data.fallback)
        return std::nullopt;
    simdjson::dom::object event;
    if (_data.root.get_object().get(event))
        return std::nullopt;

    // A top-level kind routes the event elsewhere before tokens are looked at.
    simdjson::dom::element type;
    if (!event["type"].get(type) && !type.is_null()) {
        std::string_view kind;
        if (type.get_string().get(kind))
            return std::nullopt;
        for (std::string_view routed :
            { "meta", "interrupt_created", "entity_changed", "stopped", "message", "interrupt" }) {
            if (kind == routed)
                return std::nullopt;
        }
    }
    simdjson::dom::object metadata;
    if (event["metadata"].get_object().get(metadata))
        return std::nullopt;
    std::string_view kind;
    if (metadata["type"].get_string().get(kind))
        return std::nullopt;
    ChatStreamToken token;
    if (kind == "reasoning_token")
        token.reasoningToken = true;
    else if (kind != "llm_token")
        return std::nullopt;
    if (event["text"].get_string().get(token.text) || token.text.empty())
        return std::nullopt;

    auto flag = [&](const char* key, bool& out) {
        simdjson::dom::element value;
        if (metadata[key].get(value) || value.is_null())
            return true;
        return !value.get_bool().get(out);
    };
    if (!flag("isSynthesis", token.isSynthesis) || !flag("segmentBoundary", token.segmentBoundary))
        return std::nullopt; // a wrong type: the full reading reports it
    simdjson::dom::element round;
    if (!metadata["roundIndex"].get(round) && !round.is_null()) {
        if (round.is_int64())
            token.roundIndex = int64_t(round);
        else if (round.is_uint64())
            token.roundIndex = qint64(uint64_t(round));
        else if (round.is_double())
            token.roundIndex = std::llround(double(round));
    }
    return token;
}

struct ChatStreamReader::Parser {
    simdjson::dom::parser parser;
    std::string padded; // the line, followed by the padding simdjson reads past its end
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
            handleLine(p, nl);
        } else {
            _buffer.append(p, nl - p);
            const QByteArray line = std::exchange(_buffer, {});
            handleLine(line.constData(), line.constData() + line.size());
        }
        p = nl + 1;
    }
}

void ChatStreamReader::finish()
{
    if (_stopped || _buffer.isEmpty())
        return;
    const QByteArray line = std::exchange(_buffer, {});
    handleLine(line.constData(), line.constData() + line.size());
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

void ChatStreamReader::handleLine(const char* begin, const char* end)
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

    const size_t length = size_t(end - begin);
    std::string& padded = _parser->padded;
    padded.assign(begin, length);
    padded.resize(length + simdjson::SIMDJSON_PADDING, '\0');

    ChatStreamEvent::Data parsed;
    std::optional<Json> fallback;
    const simdjson::error_code error = _parser->parser.parse(padded.data(), length, false).get(parsed.root);
    if (error == simdjson::UTF8_ERROR) {
        ++_stats.invalidUtf8;
        skip(QStringLiteral("invalid UTF-8"), begin, end);
        return;
    }
    if (error) {
        // What simdjson refuses beyond broken text (a number out of its range)
        // the reference parser decides.
        try {
            fallback = json::parseOrThrow(begin, end);
        } catch (const json::ParseError& e) {
            ++_stats.malformed;
            skip(QString::fromUtf8(e.what()), begin, end);
            return;
        }
        parsed.fallback = &*fallback;
    }
    const bool isObject = parsed.fallback ? parsed.fallback->is_object()
                                          : parsed.root.type() == simdjson::dom::element_type::OBJECT;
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
