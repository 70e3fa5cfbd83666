// The reasoning text and the timeline of rounds and steps of a reply.

#include "base/debug_print.h"
#include "base/json_object_builder.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_service_internal.h"

#include <QUrl>

#include <cmath>

using namespace chat_detail;

namespace {

// The text helpers below take a QStringView or, for ASCII tokens, a
// QLatin1StringView.
bool endsWithSpace(const QString& s)
{
    return !s.isEmpty() && s.back().isSpace();
}
template<typename View> bool startsWithSpace(View s)
{
    return !s.isEmpty() && QChar(s.front()).isSpace();
}

template<typename View> View trimmedStart(View s)
{
    qsizetype i = 0;
    while (i < s.size() && QChar(s.at(i)).isSpace())
        ++i;
    return s.sliced(i);
}

void chopTrailingSpace(QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
}

// Appends `b` to `a` the way reasoning chunks are joined: as they come when
// either is empty or `directConcat`; with one blank where neither side
// brings white space; with a paragraph break when forced.
template<typename View> void joinInPlace(QString& a, View b, bool directConcat, bool forceParagraphBreak)
{
    if (a.isEmpty() || b.isEmpty()) {
        a += b;
        return;
    }
    if (forceParagraphBreak) {
        chopTrailingSpace(a);
        a += QStringLiteral("\n\n");
        a += trimmedStart(b);
        return;
    }
    if (!directConcat && !endsWithSpace(a) && !startsWithSpace(b))
        a += QLatin1Char(' ');
    a += b;
}

// The same on the UTF-8 text stored in a timeline segment: `b` as text
// and as its UTF-8 bytes.
template<typename View> void joinInPlace(std::string& a, View b, std::string_view bytes, bool directConcat)
{
    if (b.isEmpty())
        return;
    if (!a.empty() && !directConcat && !std::isspace(static_cast<unsigned char>(a.back()))
        && !startsWithSpace(b))
        a.push_back(' ');
    a += bytes;
}

std::optional<qint64> roundOf(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    if (value.is_number_integer())
        return value.get<qint64>();
    const double d = value.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return std::llround(d);
}

// The segment of `round` in `segments`, appended when there is none.
Json& segmentFor(Json& segments, qint64 round)
{
    for (Json& segment : segments) {
        if (const Json* index = find(segment, "roundIndex"); index && roundOf(*index) == round)
            return segment;
    }
    segments.push_back(Json { { "roundIndex", round }, { "reasoning", "" }, { "steps", Json::array() } });
    return segments.back();
}

void layOver(Json& list, const Json& source)
{
    for (Json& entry : list) {
        if (entry.is_object() && entry.contains("key") && entry["key"] == source["key"]) {
            entry = json::overlaid(entry, source);
            return;
        }
    }
    list.push_back(source);
}

} // namespace

QString ChatService::domainFromUrl(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return url;
    QString host = parsed.host();
    const qsizetype at = host.indexOf(QLatin1String("www."));
    if (at >= 0)
        host.remove(at, 4);
    return host;
}

Json& ChatService::workingSegments(Message& reply)
{
    Json& meta = editMetadata(reply);
    if (!_workingSegmentsReady.contains(reply.id)) {
        // Taken up from the stored timeline once per reply and turn; changed
        // in place from then on.
        Json segments = Json::array();
        if (const Json* stored = find(meta, "thinkingSegments"); stored && stored->is_array()) {
            for (const Json& segment : *stored) {
                if (segment.is_object())
                    segments.push_back(segment);
            }
        }
        meta["thinkingSegments"] = std::move(segments);
        _workingSegmentsReady.insert(reply.id);
    } else if (!meta.contains("thinkingSegments") || !meta["thinkingSegments"].is_array()) {
        meta["thinkingSegments"] = Json::array();
    }
    return meta["thinkingSegments"];
}

std::optional<qint64> ChatService::roundIndexOf(const Json& metadata)
{
    const Json* index = find(metadata, "roundIndex");
    return index ? roundOf(*index) : std::nullopt;
}

qint64 ChatService::resolveRoundIndex(
    const QString& messageId, std::optional<qint64> eventRound, bool isTextChunk, bool stepSinceLast)
{
    if (eventRound) {
        _currentRound.insert(messageId, *eventRound);
        return *eventRound;
    }
    const bool known = _currentRound.contains(messageId);
    const qint64 current = _currentRound.value(messageId, 0);
    if (isTextChunk && stepSinceLast) {
        _currentRound.insert(messageId, current + 1);
        return current + 1;
    }
    if (!known)
        _currentRound.insert(messageId, current);
    return current;
}

bool ChatService::consumeStepSinceLastReasoningChunk(const QString& messageId)
{
    return _stepSinceLastReasoningChunk.remove(messageId);
}

void ChatService::appendReasoningChunk(const QString& messageId, std::string_view text, qint64 roundIndex,
    bool stepSinceLast, bool directConcat, bool segmentBoundary)
{
    Message* reply = replyById(messageId);
    if (!reply)
        return;
    if (!reply->reasoning)
        reply->reasoning = QString();
    Json& segment = segmentFor(workingSegments(*reply), roundIndex);
    if (!segment["reasoning"].is_string())
        segment["reasoning"] = "";
    const auto join = [&](auto piece, std::string_view bytes) {
        joinInPlace(*reply->reasoning, piece, directConcat, segmentBoundary || stepSinceLast);
        joinInPlace(segment["reasoning"].get_ref<std::string&>(), piece, bytes, directConcat);
    };
    if (isAscii(text)) {
        join(QLatin1StringView(text.data(), qsizetype(text.size())), text);
    } else {
        // Decoded once; the segment keeps the decoded text's UTF-8, so a
        // malformed sequence is stored replaced, as in the reasoning.
        const QString piece = QString::fromUtf8(text.data(), qsizetype(text.size()));
        join(QStringView(piece), piece.toStdString());
    }
    refreshConversationId(*reply);
    touchMessage(reply->id, MessagePart::reasoning);
    notifyReasoningThrottled();
}

void ChatService::appendReasoningStep(const QString& messageId, const QString& wording, const QString& icon)
{
    Message* reply = replyById(messageId);
    if (!reply)
        return;
    Json& meta = editMetadata(*reply);
    if (!meta.contains("reasoningSteps") || !meta["reasoningSteps"].is_array())
        meta["reasoningSteps"] = Json::array();
    meta["reasoningSteps"].push_back(Json { { "message", jtext(wording) }, { "icon", jtext(icon) } });
    _stepSinceLastReasoningChunk.insert(messageId);
    touchMessage(messageId, MessagePart::steps);
}

void ChatService::appendThinkingSegmentStep(const QString& messageId, qint64 roundIndex, Json step)
{
    Message* reply = replyById(messageId);
    if (!reply)
        return;
    Json& segment = segmentFor(workingSegments(*reply), roundIndex);
    if (!segment.contains("steps") || !segment["steps"].is_array())
        segment["steps"] = Json::array();
    segment["steps"].push_back(std::move(step));
    touchMessage(messageId, MessagePart::steps);
    notifyListeners();
}

void ChatService::mergeToolResult(const QString& messageId, std::optional<qint64> durationMs,
    std::optional<QString> resultDigest, const QString& status, const QString& toolCallId)
{
    Message* reply = replyById(messageId);
    bool matched = false;
    if (reply) {
        const std::string id = toolCallId.toStdString();
        auto merge = [&](Json& step) {
            if (!step.is_object() || !step.contains("toolCallId") || step["toolCallId"] != id)
                return;
            step["status"] = jtext(status);
            if (durationMs)
                step["durationMs"] = *durationMs;
            if (resultDigest)
                step["resultDigest"] = jtext(*resultDigest);
            matched = true;
        };
        // Look first, so that a result for an unknown call changes nothing.
        auto holds = [&](const Json& list) {
            if (!list.is_array())
                return false;
            for (const Json& step : list) {
                if (step.is_object() && step.contains("toolCallId") && step["toolCallId"] == id)
                    return true;
            }
            return false;
        };
        bool present = false;
        const Json& stored = reply->metadataOrEmpty();
        if (const Json* segments = find(stored, "thinkingSegments"); segments && segments->is_array()) {
            for (const Json& segment : *segments) {
                if (const Json* steps = find(segment, "steps"); steps && holds(*steps))
                    present = true;
            }
        }
        if (const Json* steps = find(stored, "reasoningSteps"); steps && holds(*steps))
            present = true;
        if (present) {
            for (Json& segment : workingSegments(*reply)) {
                if (segment.contains("steps") && segment["steps"].is_array()) {
                    for (Json& step : segment["steps"])
                        merge(step);
                }
            }
            Json& meta = editMetadata(*reply);
            if (meta.contains("reasoningSteps") && meta["reasoningSteps"].is_array()) {
                for (Json& step : meta["reasoningSteps"])
                    merge(step);
            }
        }
    }
    if (!matched) {
        debugPrint(QStringLiteral("[ChatService] tool_result: no matching step for toolCallId=") + toolCallId
            + QStringLiteral(" — dropping"));
        return;
    }
    touchMessage(messageId, MessagePart::steps);
    notifyListeners();
}

void ChatService::attachProgressToStep(
    const QString& messageId, const QString& toolCallId, const Json& source)
{
    Message* reply = replyById(messageId);
    if (!reply)
        return;
    const std::string id = toolCallId.toStdString();
    bool matched = false;
    for (Json& segment : workingSegments(*reply)) {
        if (!segment.contains("steps") || !segment["steps"].is_array())
            continue;
        for (Json& step : segment["steps"]) {
            if (!step.is_object() || !step.contains("toolCallId") || step["toolCallId"] != id)
                continue;
            if (!step.contains("progressSources") || !step["progressSources"].is_array())
                step["progressSources"] = Json::array();
            layOver(step["progressSources"], source);
            matched = true;
        }
    }
    if (matched) {
        touchMessage(messageId, MessagePart::steps);
        notifyListeners();
    }
}
