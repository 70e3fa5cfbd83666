// What each event of the reply stream does to the transcript.

#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_service_internal.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace chat_detail;

namespace {

const QString kGenericStreamError = QStringLiteral("Something went wrong. Please try again.");

// Kinds in "metadata"."type" that the dispatch handles.
bool isKnownMetadataKind(const QString& kind)
{
    static const QSet<QString> known = {
        QStringLiteral("message"),
        QStringLiteral("artifacts"),
        QStringLiteral("suggestedPrompts"),
        QStringLiteral("interrupt"),
        QStringLiteral("status"),
        QStringLiteral("node_transition"),
        QStringLiteral("progress"),
        QStringLiteral("complete"),
        QStringLiteral("thinking"),
        QStringLiteral("tool_execution"),
        QStringLiteral("tool_progress"),
        QStringLiteral("tool_result"),
        QStringLiteral("llm_token"),
        QStringLiteral("reasoning_token"),
        QStringLiteral("content_reset"),
        QStringLiteral("error"),
    };
    return known.contains(kind);
}

// Appends UTF-8 text; plain ASCII (most tokens) without a converted copy.
void appendUtf8(QString& to, std::string_view text)
{
    if (isAscii(text))
        to.append(QLatin1StringView(text.data(), qsizetype(text.size())));
    else
        to.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::optional<qint64> roundedNumber(const Json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    const double d = value->get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return std::llround(d);
}

} // namespace

void ChatService::processStreamEvent(const ChatStreamEvent& event, const QString& placeholderId)
{
    // Tokens are most of a reply; they are handled without building the event.
    if (const std::optional<ChatStreamToken> token = event.token()) {
        handleToken(*token, placeholderId);
        return;
    }
    processStreamEvent(event.json(), placeholderId);
}

void ChatService::processStreamEvent(const Json& event, const QString& placeholderId)
{
    const json::Reader ev(event);
    const std::optional<QString> type = ev.optString("type");
    const Json& metadata = objectAt(event, "metadata");
    const json::Reader md(metadata);
    const std::optional<QString> kind = md.optString("type");
    auto is
        = [](const std::optional<QString>& v, const char* name) { return v && *v == QLatin1String(name); };

    if (is(type, "meta")) {
        handleMeta(ev);
    } else if (is(type, "interrupt_created")) {
        debugPrint(QStringLiteral("[ChatService] interrupt_created: interruptId=")
            + printedAt(event, "interruptId").value_or(QStringLiteral("<none>"))
            + QStringLiteral(" payloadKind=")
            + printedAt(event, "payloadKind").value_or(QStringLiteral("<none>")));
        clearWorkflowStatus();
        runDetached(loadMessages());
    } else if (is(type, "entity_changed")) {
        handleEntityChanged(event);
    } else if (is(type, "stopped")) {
        if (Message* reply = replyById(placeholderId)) {
            reply->status = Status::ACTIVE;
            editMetadata(*reply)["stoppedByUser"] = true;
            touchMessage(reply->id, MessagePart::status | MessagePart::metadata);
        }
        clearWorkflowStatus();
        finishStreaming();
    } else if (is(type, "message") || is(kind, "message")) {
        handleFinalMessage(event, placeholderId);
    } else if (is(kind, "artifacts")) {
        captureArtifacts(event, metadata, placeholderId);
    } else if (is(kind, "suggestedPrompts")) {
        handleSuggestedPrompts(md, placeholderId);
    } else if (is(type, "interrupt") || is(kind, "interrupt")) {
        handleInterrupt(ev, metadata, placeholderId);
    } else if (is(kind, "status") || is(kind, "node_transition")) {
        handleStatusStep(metadata, placeholderId);
    } else if (is(kind, "progress")) {
        handleProgress(metadata);
    } else if (is(kind, "complete")) {
        clearWorkflowStatus();
        if (md.has("poll"))
            startAsyncPolling(md.object("poll"));
    } else if (is(kind, "thinking")) {
        handleThinking(ev, metadata, placeholderId);
    } else if (is(kind, "tool_execution")) {
        handleToolExecution(ev, metadata, placeholderId);
    } else if (is(kind, "tool_progress")) {
        handleToolProgress(metadata, placeholderId);
    } else if (is(kind, "tool_result")) {
        handleToolResult(event, metadata, placeholderId);
    } else if ((is(kind, "llm_token") || is(kind, "reasoning_token")) && !ev.string("text").isEmpty()) {
        const std::string text = json::toStd(ev.string("text"));
        ChatStreamToken token;
        token.text = text;
        token.reasoningToken = is(kind, "reasoning_token");
        token.isSynthesis = md.boolean("isSynthesis");
        token.segmentBoundary = md.boolean("segmentBoundary");
        token.roundIndex = roundIndexOf(metadata);
        handleToken(token, placeholderId);
    } else if (is(kind, "content_reset")) {
        if (Message* reply = replyById(placeholderId)) {
            reply->content.clear();
            touchMessage(reply->id, MessagePart::text);
            notifyListeners();
        }
    } else if (is(kind, "error")) {
        handleErrorEvent(metadata, placeholderId);
    } else {
        std::optional<QString> unknown;
        if (kind && !isKnownMetadataKind(*kind))
            unknown = kind;
        else if (!kind && type)
            unknown = type;
        handleTextFallback(ev, placeholderId, unknown);
    }
}

void ChatService::handleMeta(const json::Reader& event)
{
    if (event.has("conversationId")) {
        _conversationId = event.string("conversationId");
        newConversationNotifier().setValue(_conversationId);
    }
    const QString userMessageId = event.string("userMessageId");
    if (userMessageId.isEmpty())
        return;
    for (qsizetype i = _messages.size() - 1; i >= 0; --i) {
        if (!_messages.at(i).id.startsWith(QLatin1String("temp-user-")))
            continue;
        Message& m = _messages[i];
        m.id = userMessageId;
        if (_conversationId)
            m.conversationId = *_conversationId;
        touchList(); // a row's id changed
        notifyListeners();
        return;
    }
}

void ChatService::handleEntityChanged(const Json& event)
{
    const std::optional<ChatEntityChangedSseEvent> change = ChatEntityChangedSseEvent::fromJson(event);
    if (!change) {
        debugPrint(QStringLiteral("[ChatService] Skipping malformed entity_changed: ")
            + QString::fromUtf8(json::dump(event)));
        return;
    }
    debugPrint(QStringLiteral("[ChatService] entity_changed ") + change->entityKind + QStringLiteral(" ids=")
        + change->entityIds.join(QLatin1Char(',')));
    if (change->entityKind == QLatin1String("goal")) {
        if (entityRefreshTargetSlot())
            entityRefreshTargetSlot()->notifyGoalsChanged(change->entityIds);
    } else if (change->entityKind == QLatin1String("source-adapter")) {
        if (entityRefreshTargetSlot())
            entityRefreshTargetSlot()->notifySourceAdaptersChanged(change->entityIds);
    } else if (change->entityKind == QLatin1String("subject")) {
        if (entityRefreshTargetSlot())
            entityRefreshTargetSlot()->notifySubjectsChanged(change->entityIds);
    } else {
        debugPrint(QStringLiteral("[ChatService] Ignoring entity_changed of kind ") + change->entityKind);
        return;
    }
    if (!_isDisposed)
        Q_EMIT entityChanged(*change);
}

void ChatService::handleFinalMessage(const Json& rawEvent, const QString& placeholderId)
{
    const QString text = printedAt(rawEvent, "text").value_or(QString());
    if (Message* reply = replyById(placeholderId); reply && reply->content.isEmpty() && !text.isEmpty()) {
        reply->content = text;
        refreshConversationId(*reply);
        touchMessage(reply->id, MessagePart::text);
        notifyListeners();
    }
    captureArtifacts(rawEvent, objectAt(rawEvent, "metadata"), placeholderId);
}

void ChatService::handleSuggestedPrompts(const json::Reader& metadata, const QString& placeholderId)
{
    const Json* list = metadata.raw("suggestions");
    if (!list)
        return;
    if (!list->is_array())
        throw json::TypeError("suggestions", "array", *list);
    Json prompts = Json::array();
    for (const Json& item : *list) {
        if (item.is_string())
            prompts.push_back(item);
    }
    Message* reply = replyById(placeholderId);
    if (prompts.empty() || !reply)
        return;
    editMetadata(*reply)["suggestedPrompts"] = std::move(prompts);
    touchMessage(reply->id, MessagePart::metadata);
    notifyListeners();
}

void ChatService::handleInterrupt(
    const json::Reader& event, const Json& metadata, const QString& placeholderId)
{
    Json built = metadata.is_object() ? metadata : Json::object();
    const Json data = find(built, "data") && built["data"].is_object() ? built["data"] : Json::object();
    auto missing = [&](const char* key) { return !find(built, key); };
    for (const char* key : { "payloadKind", "interruptId", "batchId", "headline", "proposalEffectedUserId",
             "proposalEffectorUserId" }) {
        if (missing(key) && find(data, key) && data[key].is_string())
            built[key] = data[key];
    }
    if (missing("payload") && find(data, "payload"))
        built["payload"] = data["payload"];
    if (missing("prerequisiteInterruptIds") && find(data, "prerequisiteInterruptIds")
        && data["prerequisiteInterruptIds"].is_array())
        built["prerequisiteInterruptIds"] = data["prerequisiteInterruptIds"];
    if (missing("proposalIsActingOnBehalf") && find(data, "proposalIsActingOnBehalf")
        && data["proposalIsActingOnBehalf"].is_boolean())
        built["proposalIsActingOnBehalf"] = data["proposalIsActingOnBehalf"];

    const qsizetype replyIndex = indexOfMessage(placeholderId);
    if (replyIndex >= 0) {
        const Json& replyMetadata = _messages.at(replyIndex).metadataOrEmpty();
        if (const Json* segments = find(replyMetadata, "thinkingSegments");
            segments && segments->is_array() && !segments->empty())
            built["thinkingSegments"] = *segments;
        if (const Json* duration = find(replyMetadata, "thinkingDuration"))
            built["thinkingDuration"] = *duration;
        _workingSegmentsReady.remove(placeholderId);
    }

    const QDateTime now = QDateTime::currentDateTime();
    Message interrupt;
    interrupt.id = QStringLiteral("interrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    interrupt.conversationId = _conversationId.value_or(QString());
    interrupt.content = event.string("text");
    interrupt.type = MessageType::TEXT;
    interrupt.direction = MessageDirection::INBOUND;
    interrupt.status = Status::ACTIVE;
    interrupt.createdAt = now;
    interrupt.updatedAt = now;
    interrupt.messageType = QStringLiteral("interrupt");
    interrupt.interruptId = json::lenientString(built, "interruptId");

    // One row per interrupt: "interrupt_created" may already have reloaded
    // the conversation with the server's row for it. That row stays where
    // it is and takes this event's fields; the reply placeholder goes.
    qsizetype existing = -1;
    if (interrupt.interruptId && !interrupt.interruptId->isEmpty()) {
        for (qsizetype i = 0; i < _messages.size(); ++i) {
            const Message& m = _messages.at(i);
            const std::optional<QString> id
                = m.interruptId ? m.interruptId : json::lenientString(m.metadataOrEmpty(), "interruptId");
            const bool isInterrupt = m.isInterrupt()
                || json::lenientString(m.metadataOrEmpty(), "type") == QLatin1String("interrupt");
            if (i != replyIndex && isInterrupt && id == interrupt.interruptId) {
                existing = i;
                break;
            }
        }
    }
    if (existing >= 0) {
        Message& row = _messages[existing];
        Json merged = row.metadataOrEmpty().is_object() ? row.metadataOrEmpty() : Json::object();
        merged.update(built);
        row.metadata = Message::shareMetadata(std::move(merged));
        if (row.content.isEmpty())
            row.content = interrupt.content;
        row.messageType = QStringLiteral("interrupt");
        row.interruptId = interrupt.interruptId;
        row.updatedAt = now;
        if (replyIndex >= 0)
            _messages.removeAt(replyIndex);
        _replyIndexHint = -1;
    } else {
        interrupt.metadata = Message::shareMetadata(std::move(built));
        if (replyIndex >= 0)
            _messages[replyIndex] = std::move(interrupt);
        else
            _messages.append(std::move(interrupt));
    }
    touchList();
    clearWorkflowStatus();
    finishStreaming();
    notifyListeners();
}

void ChatService::handleStatusStep(const Json& metadata, const QString& placeholderId)
{
    const json::Reader md(metadata);
    const std::optional<QString> wording = md.optString("message");
    const Json& data = objectAt(metadata, "data");
    const json::Reader dr(data);
    if (wording && !wording->isEmpty()) {
        const QString icon
            = dr.optString("icon").value_or(md.optString("icon").value_or(QStringLiteral("settings")));
        appendReasoningStep(placeholderId, *wording, icon);
        const qint64 round = resolveRoundIndex(placeholderId, roundIndexOf(metadata), false, false);
        appendThinkingSegmentStep(placeholderId, round,
            Json { { "type", "status" }, { "message", jtext(*wording) }, { "icon", jtext(icon) },
                { "timestamp", jtext(nowIso()) } });
    }
    if (const std::optional<qint64> duration = roundedNumber(find(data, "thinkingDuration"))) {
        if (Message* reply = replyById(placeholderId)) {
            editMetadata(*reply)["thinkingDuration"] = *duration;
            touchMessage(reply->id, MessagePart::reasoning);
        }
    }
    setWorkflowStatus(wording);
}

void ChatService::handleProgress(const Json& metadata)
{
    const QDateTime now = QDateTime::currentDateTime();
    Message progress;
    progress.id = QStringLiteral("progress-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    progress.conversationId = _conversationId.value_or(QString());
    progress.content = json::Reader(metadata).string("message");
    progress.type = MessageType::TEXT;
    progress.direction = MessageDirection::INBOUND;
    progress.status = Status::ACTIVE;
    progress.metadata = Message::shareMetadata(metadata);
    progress.createdAt = now;
    progress.updatedAt = now;
    progress.messageType = QStringLiteral("progress");
    _messages.append(std::move(progress));
    touchList();
    notifyListeners();
}

void ChatService::handleThinking(
    const json::Reader& event, const Json& metadata, const QString& placeholderId)
{
    const json::Reader md(metadata);
    const json::Reader dr(objectAt(metadata, "data"));
    const QString wording
        = event.optString("text").value_or(md.optString("message").value_or(QStringLiteral("Thinking...")));
    const QString icon
        = dr.optString("icon").value_or(md.optString("icon").value_or(QStringLiteral("thinking")));
    appendReasoningStep(placeholderId, wording, icon);
    const qint64 round = resolveRoundIndex(placeholderId, roundIndexOf(metadata), false, false);
    appendThinkingSegmentStep(placeholderId, round,
        Json { { "type", "thinking" }, { "message", jtext(wording) }, { "icon", jtext(icon) },
            { "timestamp", jtext(nowIso()) } });
    setWorkflowStatus(wording);
}

void ChatService::handleToolExecution(
    const json::Reader& event, const Json& metadata, const QString& placeholderId)
{
    const json::Reader md(metadata);
    const Json& data = objectAt(metadata, "data");
    const json::Reader dr(data);
    const QString toolName
        = printedAt(data, "toolName")
              .value_or(
                  printedAt(metadata, "toolName").value_or(printedAt(metadata, "tool").value_or(QString())));
    const QString wording = event.optString("text").value_or(
        md.optString("message").value_or(QStringLiteral("Working on ") + toolName));
    const QString icon
        = dr.optString("icon").value_or(md.optString("icon").value_or(QStringLiteral("settings")));
    const QString toolCallId
        = md.optString("toolCallId").value_or(dr.optString("toolCallId").value_or(QString()));
    const QString argsDigest
        = md.optString("argsDigest").value_or(dr.optString("argsDigest").value_or(QString()));

    appendReasoningStep(placeholderId, wording, icon);
    const qint64 round = resolveRoundIndex(placeholderId, roundIndexOf(metadata), false, false);
    Json step = Json::object();
    step["type"] = "tool_execution";
    step["message"] = jtext(wording);
    step["icon"] = jtext(icon);
    step["toolName"] = jtext(toolName);
    if (!toolCallId.isEmpty())
        step["toolCallId"] = jtext(toolCallId);
    if (!argsDigest.isEmpty())
        step["argsDigest"] = jtext(argsDigest);
    step["status"] = "executing";
    step["timestamp"] = jtext(nowIso());
    appendThinkingSegmentStep(placeholderId, round, std::move(step));
    setWorkflowStatus(wording);

    if (toolName == QLatin1String("create_artifact") || toolName == QLatin1String("generate_image")
        || toolName == QLatin1String("edit_image"))
        maybeEmitArtifactPreOpen(data, metadata);
}

void ChatService::handleToolProgress(const Json& metadata, const QString& placeholderId)
{
    const Json& data = objectAt(metadata, "data");
    const json::Reader dr(data);
    const std::optional<QString> stage = dr.optString("stage");
    const QString url = dr.optString("url").value_or(QString());
    const std::optional<QString> domain = dr.optString("source_domain");
    const std::optional<QString> target = dr.optString("target");
    if (!stage || (url.isEmpty() && !domain && !target))
        return;

    if (Message* reply = replyById(placeholderId)) {
        const QString key = !url.isEmpty()
            ? url
            : printedAt(data, "tool").value_or(printedAt(metadata, "tool").value_or(QString()))
                + QLatin1Char(':') + domain.value_or(target.value_or(QString()));
        const QString label = domain.value_or(
            target.value_or(!url.isEmpty() ? domainFromUrl(url) : QStringLiteral("source")));
        Json source = Json::object();
        source["key"] = jtext(key);
        source["label"] = jtext(label);
        source["state"] = jtext(*stage);
        if (!url.isEmpty())
            source["url"] = jtext(url);
        if (const Json* title = find(data, "title"))
            source["title"] = *title;
        if (const Json* reason = find(data, "reason"))
            source["reason"] = *reason;
        if (const std::optional<QString> message = printedAt(data, "message"))
            source["message"] = jtext(*message);
        if (const std::optional<QString> ts = printedAt(data, "timestamp"))
            source["ts"] = jtext(*ts);

        Json& meta = editMetadata(*reply);
        if (!meta.contains("toolProgressSources") || !meta["toolProgressSources"].is_array())
            meta["toolProgressSources"] = Json::array();
        Json& sources = meta["toolProgressSources"];
        bool merged = false;
        for (Json& entry : sources) {
            if (entry.is_object() && entry.contains("key") && entry["key"] == source["key"]) {
                entry.update(source);
                merged = true;
                break;
            }
        }
        if (!merged)
            sources.push_back(source);
        touchMessage(reply->id, MessagePart::steps);
        notifyListeners();

        const QString toolCallId
            = dr.optString("toolCallId")
                  .value_or(json::Reader(metadata).optString("toolCallId").value_or(QString()));
        if (!toolCallId.isEmpty())
            attachProgressToStep(placeholderId, toolCallId, source);
    }
}

void ChatService::handleToolResult(const Json& event, const Json& metadata, const QString& placeholderId)
{
    const json::Reader md(metadata);
    const std::optional<QString> toolCallId = md.optString("toolCallId");
    if (!toolCallId || toolCallId->isEmpty()) {
        debugPrint(QStringLiteral("[ChatService] tool_result missing toolCallId — dropping: ")
            + QString::fromUtf8(json::dump(event)));
        return;
    }
    const QString status = md.optString("status").value_or(QStringLiteral("ok"));
    const std::optional<qint64> duration = roundedNumber(find(metadata, "durationMs"));
    const std::optional<QString> digest = md.optString("resultDigest");
    mergeToolResult(placeholderId, duration, digest, status, *toolCallId);
}

void ChatService::handleToken(const ChatStreamToken& token, const QString& placeholderId)
{
    if (token.isSynthesis && !token.reasoningToken) {
        if (Message* reply = replyById(placeholderId)) {
            appendUtf8(reply->content, token.text);
            refreshConversationId(*reply);
            touchMessage(reply->id, MessagePart::text);
            notifyListeners();
        }
        return;
    }
    if (token.reasoningToken) {
        const bool stepFlag = consumeStepSinceLastReasoningChunk(placeholderId);
        const qint64 round = resolveRoundIndex(placeholderId, token.roundIndex, true, stepFlag);
        appendReasoningChunk(placeholderId, token.text, round, stepFlag, true, false);
        return;
    }
    const bool stepFlag = consumeStepSinceLastReasoningChunk(placeholderId);
    const qint64 round
        = resolveRoundIndex(placeholderId, token.roundIndex, true, stepFlag || token.segmentBoundary);
    appendReasoningChunk(placeholderId, token.text, round, stepFlag, false, token.segmentBoundary);
}

void ChatService::handleErrorEvent(const Json& metadata, const QString& placeholderId)
{
    QString wording = json::Reader(metadata).optString("message").value_or(QString()).trimmed();
    if (wording.isEmpty())
        wording = kGenericStreamError;
    if (Message* reply = replyById(placeholderId)) {
        reply->content = wording;
        refreshConversationId(*reply);
        touchMessage(reply->id, MessagePart::text);
    }
    clearWorkflowStatus();
    finishStreaming();
    notifyListeners();
}

void ChatService::handleTextFallback(
    const json::Reader& event, const QString& placeholderId, const std::optional<QString>& unknownKind)
{
    if (unknownKind && !_loggedUnknownKinds.contains(*unknownKind)) {
        _loggedUnknownKinds.insert(*unknownKind);
        debugPrint(QStringLiteral("[ChatService] Skipping stream event of unknown kind: ") + *unknownKind);
    }
    const Json* text = event.raw("text");
    if (text && !json::printed(*text).isEmpty() && !event.has("metadata")) {
        if (Message* reply = replyById(placeholderId)) {
            const QString piece = event.string("text");
            reply->content += piece;
            refreshConversationId(*reply);
            touchMessage(reply->id, MessagePart::text);
            notifyListeners();
        }
    }
    if (const Json* error = event.raw("error")) {
        setError(json::printed(*error));
        finishStreaming();
    }
}

// --- Artifacts --------------------------------------------------------------------

void ChatService::captureArtifacts(const Json& event, const Json& metadata, const QString& placeholderId)
{
    const Json* topLevel = find(event, "artifacts");
    const Json* inMetadata = find(metadata, "artifacts");
    debugPrint(QStringLiteral("[ChatService] capture artifacts: type=")
        + json::lenientString(metadata, "type").value_or(QStringLiteral("<none>"))
        + QStringLiteral(" topLevel=")
        + ((topLevel && topLevel->is_array()) ? QStringLiteral("yes") : QStringLiteral("no"))
        + QStringLiteral(" metadata=")
        + ((inMetadata && inMetadata->is_array()) ? QStringLiteral("yes") : QStringLiteral("no"))
        + QStringLiteral(" toolCallBreakdown=")
        + printedAt(metadata, "toolCallBreakdown").value_or(QStringLiteral("<none>")));

    if (const Json* receipts = find(metadata, "executionReceipts");
        receipts && receipts->is_array() && !receipts->empty()) {
        if (Message* reply = replyById(placeholderId)) {
            editMetadata(*reply)["executionReceipts"] = *receipts;
            touchMessage(reply->id, MessagePart::metadata);
            notifyListeners();
        }
    }

    const Json* list = (topLevel && topLevel->is_array()) ? topLevel
        : (inMetadata && inMetadata->is_array())          ? inMetadata
                                                          : nullptr;
    if (!list || list->empty())
        return;
    QList<BoundArtifact> parsed;
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        try {
            parsed << BoundArtifact::fromJson(item);
        } catch (const json::TypeError& e) {
            debugPrint(
                QStringLiteral("[ChatService] Skipping unreadable artifact: ") + QString::fromUtf8(e.what()));
        }
    }
    if (parsed.isEmpty())
        return;

    if (Message* reply = replyById(placeholderId)) {
        Json stored = Json::array();
        QSet<QString> ids;
        if (const Json* existing = find(reply->metadataOrEmpty(), "artifacts");
            existing && existing->is_array()) {
            for (const Json& entry : *existing) {
                if (!entry.is_object())
                    continue;
                if (const std::optional<QString> id = json::lenientString(entry, "artifactId"))
                    ids.insert(*id);
                stored.push_back(entry);
            }
        }
        for (const BoundArtifact& a : parsed) {
            if (ids.contains(a.artifactId))
                continue;
            ids.insert(a.artifactId);
            stored.push_back(a.toJson());
        }
        editMetadata(*reply)["artifacts"] = std::move(stored);
        touchMessage(reply->id, MessagePart::metadata);
        notifyListeners();
    }

    QList<BoundArtifact> fresh;
    QStringList labels;
    for (const BoundArtifact& a : parsed) {
        if (_announcedArtifactIds.contains(a.artifactId))
            continue;
        _announcedArtifactIds.insert(a.artifactId);
        fresh << a;
        labels << a.kind + QLatin1Char(':') + a.fileName;
    }
    if (fresh.isEmpty())
        return;
    debugPrint(QStringLiteral("[ChatService] artifacts arrived (") + QString::number(fresh.size())
        + QStringLiteral(" new): ") + labels.join(QStringLiteral(", ")));
    _arrivedArtifacts = fresh;
    if (!_isDisposed)
        Q_EMIT artifactsArrived(fresh);
}

void ChatService::maybeEmitArtifactPreOpen(const Json& data, const Json& metadata)
{
    const std::optional<QString> status = json::Reader(data).optString("status").has_value()
        ? json::Reader(data).optString("status")
        : json::Reader(metadata).optString("status");
    if (status && *status != QLatin1String("executing"))
        return;
    const Json* args = find(data, "args");
    if (!args || !args->is_object())
        return;
    const std::optional<QString> fileName = json::lenientString(*args, "fileName");
    const std::optional<QString> kind = json::lenientString(*args, "kind");
    if (!fileName || fileName->isEmpty() || !kind || kind->isEmpty())
        return;
    if (_preOpenedFileNames.contains(*fileName))
        return;
    _preOpenedFileNames.insert(*fileName);
    ArtifactPreOpenSignal signal { *fileName, *kind, json::lenientString(*args, "summary") };
    debugPrint(QStringLiteral("[ChatService] artifact pre-open: fileName=") + signal.fileName
        + QStringLiteral(" kind=") + signal.kind + QStringLiteral(" summary=")
        + (signal.summary ? QStringLiteral("<set>") : QStringLiteral("<none>")));
    _artifactPreOpen = signal;
    if (!_isDisposed)
        Q_EMIT artifactPreOpenRequested(signal);
}
