// Interrupt replies, stop, edit and retry.

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/chat/chat_auth_headers.h"
#include "data/chat/chat_http_client.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_service_internal.h"
#include "data/chat/conversation_service.h"
#include "logging/log_redaction.h"
#include "net/dio_client.h"

#include <QDateTime>

using namespace chat_detail;
using namespace std::chrono_literals;

namespace {

const QString kCommitFailed = QStringLiteral("I couldn't finish setting up this plan. Please try again.");
const QString kEditFailed = QStringLiteral("Failed to edit this message. Please try again.");

QString describeActionError(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

QString commandFor(const QString& action)
{
    if (action == QLatin1String("APPROVE"))
        return QStringLiteral("HITL_ACTION::APPROVE");
    if (action == QLatin1String("REJECT"))
        return QStringLiteral("HITL_ACTION::REJECT");
    return action;
}

// The general API host's base address without a trailing "/".
QString apiBase()
{
    QString base = DioClient::baseUrlFor(MicroserviceHost::api);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

// --- Optimistic resolution ------------------------------------------------------------

std::optional<QString> ChatService::multiItemOutcome(const QString& action)
{
    qsizetype i = 0;
    while (i < action.size() && action.at(i).isSpace())
        ++i;
    if (i >= action.size() || action.at(i) != QLatin1Char('{'))
        return std::nullopt;
    const std::optional<Json> parsed = json::parse(action);
    if (!parsed || !parsed->is_object()
        || json::lenientString(*parsed, "type") != QLatin1String("multi_item_decisions"))
        return std::nullopt;
    const Json* decisions = find(*parsed, "decisions");
    if (!decisions || !decisions->is_object() || decisions->empty())
        return std::nullopt;
    bool allApprove = true;
    bool allReject = true;
    for (const auto& [id, entry] : decisions->items()) {
        const std::optional<QString> decision = json::lenientString(entry, "decision");
        allApprove = allApprove && decision == QLatin1String("approve");
        allReject = allReject && decision == QLatin1String("reject");
    }
    if (allApprove)
        return QStringLiteral("approve");
    if (allReject)
        return QStringLiteral("reject");
    return QStringLiteral("mixed");
}

ChatService::DerivedResolution ChatService::deriveOptimisticResolution(
    const QString& action, const std::optional<QString>& payloadKind, const ChatResumeEvent* event)
{
    if (!event) {
        const std::optional<QString> outcome = multiItemOutcome(action);
        if (!outcome)
            return { action == QLatin1String("APPROVE") ? QStringLiteral("approved")
                                                        : QStringLiteral("declined"),
                {} };
        if (*outcome == QLatin1String("approve"))
            return { QStringLiteral("approved"), {} };
        if (*outcome == QLatin1String("reject"))
            return { QStringLiteral("declined"), {} };
        return {};
    }
    switch (event->kind()) {
    case ChatResumeEventKind::confirmProposalV1:
        if (payloadKind == QLatin1String("strategy-draft-v1")
            || payloadKind == QLatin1String("strategy-draft-v2"))
            return { QStringLiteral("finalized"), {} };
        return { QStringLiteral("approved"), {} };
    case ChatResumeEventKind::cancelProposalV1:
        return { QStringLiteral("declined"), {} };
    case ChatResumeEventKind::refineProposalV1: {
        const auto* refine = static_cast<const RefineProposalEventV1*>(event);
        return { QStringLiteral("refined"), Json { { "instructions", jtext(refine->instructions) } } };
    }
    case ChatResumeEventKind::confirmPrerequisiteV1:
        return { QStringLiteral("approved"), {} };
    case ChatResumeEventKind::cancelPrerequisiteV1:
        return { QStringLiteral("declined"), {} };
    case ChatResumeEventKind::answerQuestionV1:
        return { QStringLiteral("answered"), static_cast<const AnswerQuestionEventV1*>(event)->response() };
    case ChatResumeEventKind::releaseBroadcastV1:
        return { QStringLiteral("approved"), Json { { "scope", "remainder" } } };
    case ChatResumeEventKind::cancelBroadcastV1:
        return { QStringLiteral("declined"), {} };
    }
    return {};
}

void ChatService::resolveOptimistically(
    const QString& interruptId, const QString& action, const ChatResumeEvent* event)
{
    const QString approvedOrRejected
        = action == QLatin1String("APPROVE") ? QStringLiteral("approved") : QStringLiteral("rejected");
    Json overlay = Json::object();
    overlay["type"] = "interrupt";
    overlay["interruptStatus"] = "RESOLVED";

    qsizetype index = -1;
    for (qsizetype i = 0; i < _messages.size(); ++i) {
        if (_messages.at(i).interruptId == interruptId) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        overlay["resolution"] = jtext(approvedOrRejected);
        overlay["resolvedAt"] = jtext(nowIso());
        _optimisticResolutions.insert(interruptId, std::move(overlay));
        return;
    }

    Message& message = _messages[index];
    const std::optional<QString> outcome = multiItemOutcome(action);
    QString resolution = approvedOrRejected;
    if (outcome == QLatin1String("approve"))
        resolution = QStringLiteral("approved");
    else if (outcome == QLatin1String("reject"))
        resolution = QStringLiteral("rejected");
    else if (outcome == QLatin1String("mixed"))
        resolution = QStringLiteral("partial");
    const DerivedResolution derived = deriveOptimisticResolution(
        action, json::lenientString(message.metadataOrEmpty(), "payloadKind"), event);
    overlay["resolution"] = jtext(resolution);
    overlay["resolvedAt"] = jtext(nowIso());
    if (derived.kind)
        overlay["resolutionKind"] = jtext(*derived.kind);
    if (derived.payload)
        overlay["resolutionPayload"] = *derived.payload;
    _optimisticResolutions.insert(interruptId, overlay);
    Json merged = message.metadataOrEmpty();
    merged.update(overlay);
    message.metadata = Message::shareMetadata(std::move(merged));
    touchMessage(message.id, MessagePart::metadata | MessagePart::status);
}

// --- Sending a reply ------------------------------------------------------------------------

QCoro::Task<bool> ChatService::sendInterruptResponse(
    QString interruptId, QString action, InterruptResponseOptions options)
{
    if (refuseReply() || _isDisposed)
        co_return false;
    stopPolling();
    debugPrint(QStringLiteral("[ChatService] Sending interrupt response: ") + action + QStringLiteral(" for ")
        + interruptId);
    notifyListeners();
    co_return co_await sendInterruptResponseToApi(commandFor(action), interruptId, action,
        options.resumeEvent, options.resumeAddress, options.operatorNote);
}

QCoro::Task<bool> ChatService::sendQuestionResponse(QString interruptId, QStringList selectedValues,
    std::optional<QString> freeText, std::optional<bool> confirmed)
{
    if (refuseReply() || _isDisposed)
        co_return false;
    stopPolling();
    debugPrint(QStringLiteral("[ChatService] Sending question-card response for ") + interruptId);
    notifyListeners();
    auto event = std::make_shared<AnswerQuestionEventV1>(interruptId, selectedValues, freeText, confirmed);
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId,
        QStringLiteral("APPROVE"), event, std::nullopt, std::nullopt);
}

QCoro::Task<bool> ChatService::refineProposal(QString interruptId, QString instructions)
{
    if (refuseReply() || _isDisposed)
        co_return false;
    stopPolling();
    debugPrint(QStringLiteral("[ChatService] Refining proposal for ") + interruptId);
    auto event = std::make_shared<RefineProposalEventV1>(interruptId, instructions);
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::REJECT"), interruptId,
        QStringLiteral("REJECT"), event, std::nullopt, std::nullopt);
}

QCoro::Task<bool> ChatService::finalizeStrategyDraft(
    QString interruptId, std::optional<QString> name, std::optional<QString> narrative)
{
    if (refuseReply() || _isDisposed)
        co_return false;
    if (!_conversationId) {
        setError(QStringLiteral("No active conversation — cannot finalize strategy."));
        co_return false;
    }
    QPointer<ChatService> self(this);
    stopPolling();
    debugPrint(QStringLiteral("[ChatService] Finalizing strategy draft for ") + interruptId);

    Json body = Json::object();
    if (name && !name->trimmed().isEmpty())
        body["name"] = jtext(name->trimmed());
    if (narrative && !narrative->trimmed().isEmpty())
        body["narrative"] = jtext(narrative->trimmed());

    try {
        const QUrl url(apiBase() + QStringLiteral("/setup/sessions/")
            + url_utils::pathSegment(*_conversationId) + QStringLiteral("/commit"));
        ChatHttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = co_await chat_auth_headers::build(url, _client);
        if (!self || _isDisposed)
            co_return false;
        addHeader(request.headers, "Content-Type", QByteArrayLiteral("application/json"));
        request.body = json::dump(body);
        const ChatHttpResult result = co_await _auxClient->send(std::move(request));
        if (!self || _isDisposed)
            co_return false;
        if (result.status != 200) {
            const std::optional<Json> reply = json::parse(result.body);
            const std::optional<QString> message
                = reply ? json::lenientString(*reply, "message") : std::nullopt;
            setError(message && !message->trimmed().isEmpty() ? *message : kCommitFailed);
            debugPrint(QStringLiteral("[ChatService] commit failed: ") + QString::number(result.status)
                + QLatin1Char(' ') + redactedExcerpt(result.body));
            co_return false;
        }
    } catch (const std::exception& e) {
        if (!self || _isDisposed)
            co_return false;
        setError(kCommitFailed);
        debugPrint(QStringLiteral("[ChatService] commit error: ") + describeActionError(e));
        co_return false;
    }
    if (refuseReply())
        co_return false;
    auto event = std::make_shared<ConfirmProposalEventV1>(interruptId);
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId,
        QStringLiteral("APPROVE"), event, std::nullopt, std::nullopt);
}

QCoro::Task<bool> ChatService::sendInterruptResponseToApi(QString command, QString interruptId,
    QString action, std::shared_ptr<const ChatResumeEvent> event, std::optional<QString> resumeAddress,
    std::optional<QString> operatorNote)
{
    if (refuseReply() || _isDisposed)
        co_return false;
    const quint64 turn = startTurn(QStringLiteral("Processing..."));

    const Message placeholder = buildPlaceholder(
        QStringLiteral("temp-ai-"), QStringLiteral("assistant"), MessageDirection::INBOUND);
    _streamingMessageId = placeholder.id;
    _messages.append(placeholder);
    touchList();
    notifyListeners();

    TurnSteps steps;
    steps.kind = StreamKind::interruptReply;
    steps.body = [this, &command, &interruptId, &event, &resumeAddress, &operatorNote](const QUrl& url) {
        Json body = Json::object();
        body["history"] = Json::array();
        body["command"] = jtext(command);
        body["conversationId"] = _conversationId ? jtext(*_conversationId) : Json(nullptr);
        body["isInterruptResponse"] = true;
        body["interruptId"] = jtext(interruptId);
        if (event) {
            Json resume = event->toJson();
            if (resumeAddress && !resumeAddress->isEmpty())
                resume["resumeAddress"] = jtext(*resumeAddress);
            if (operatorNote && !operatorNote->trimmed().isEmpty())
                resume["operatorNote"] = jtext(operatorNote->trimmed());
            body["resumeEvent"] = std::move(resume);
        }
        debugPrint(QStringLiteral("[ChatService] Sending interrupt response to ") + url.toString()
            + QStringLiteral(" with empty history"));
        return body;
    };
    steps.opened
        = [this, &interruptId, &action, &event] { resolveOptimistically(interruptId, action, event.get()); };
    steps.failed = [this, &placeholder] { removeMessageById(placeholder.id); };
    co_return co_await openTurn(placeholder.id, turn, std::move(steps));
}

// --- Stop, edit, retry ----------------------------------------------------------------------

QCoro::Task<> ChatService::stopGeneration()
{
    if (!_isStreaming || _isDisposed)
        co_return;
    _stopRequested = true;
    if (_conversationId) {
        runDetached(postStopRun(*_conversationId));
        stopRunStatusPoll();
    }
    closeTurnTransport();

    for (qsizetype i = _messages.size() - 1; i >= 0; --i) {
        const Message& m = _messages.at(i);
        if (m.direction != MessageDirection::INBOUND || m.status != Status::PENDING)
            continue;
        if (m.content.isEmpty()) {
            _messages.removeAt(i);
            _replyIndexHint = -1;
            touchList();
        } else {
            Message& reply = _messages[i];
            reply.status = Status::ACTIVE;
            editMetadata(reply)["stoppedByUser"] = true;
            touchMessage(reply.id, MessagePart::status | MessagePart::metadata);
        }
        break;
    }
    clearWorkflowStatus();
    finishStreaming();
    co_return;
}

QCoro::Task<> ChatService::postStopRun(QString conversationId)
{
    QPointer<ChatService> self(this);
    try {
        const QUrl url(DioClient::url(MicroserviceHost::ai, QStringLiteral("/conversation/stop")));
        ChatHttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = co_await chat_auth_headers::build(url, _client);
        if (!self || _isDisposed)
            co_return;
        addHeader(request.headers, "Content-Type", QByteArrayLiteral("application/json"));
        request.body = json::dump(Json { { "conversationId", jtext(conversationId) } });
        request.timeout = 3s;
        const ChatHttpResult result = co_await _auxClient->send(std::move(request));
        if (result.status != 200)
            debugPrint(QStringLiteral("[ChatService] /conversation/stop returned ")
                + QString::number(result.status) + QStringLiteral(": ") + redactedExcerpt(result.body));
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ChatService] /conversation/stop failed (non-fatal — the server run may keep "
                           "going until it completes on its own): ")
            + describeActionError(e));
    }
}

QCoro::Task<bool> ChatService::editAndResume(QString messageId, QString newText)
{
    const QString trimmed = newText.trimmed();
    if (trimmed.isEmpty() || _isSending || _isStreaming || !_conversationId || _isDisposed)
        co_return false;
    QPointer<ChatService> self(this);
    const QString conversationId = *_conversationId;
    clearError();
    setSending(true);

    TruncateResult truncated;
    try {
        truncated = co_await _conversations.truncateMessages(conversationId, messageId);
    } catch (const TruncateFailedException& e) {
        if (!self)
            co_return false;
        setSending(false);
        setError(e.message());
        co_return false;
    } catch (const std::exception& e) {
        if (!self)
            co_return false;
        setSending(false);
        setError(kEditFailed);
        debugPrint(QStringLiteral("[ChatService] editAndResume truncate failed: ") + describeActionError(e));
        co_return false;
    }
    if (!self || _isDisposed)
        co_return false;
    if (_conversationId != conversationId) {
        setSending(false);
        co_return false;
    }

    if (const qsizetype i = indexOfMessage(messageId); i >= 0) {
        _messages.resize(i);
    } else {
        _messages.removeIf([&](const Message& m) { return !(m.createdAt < truncated.boundaryCreatedAt); });
    }
    _replyIndexHint = -1;
    touchList();
    notifyListeners();
    setSending(false);
    co_return co_await sendMessageStreamed(trimmed);
}

QCoro::Task<> ChatService::retry()
{
    if (_isDisposed)
        co_return;
    if (_lastFailedSend) {
        FailedSend failed = std::move(*_lastFailedSend);
        _lastFailedSend.reset();
        ChatSendOptions options;
        options.attachments = failed.attachments;
        options.screenSnapshot = failed.screenSnapshot;
        options.activeArtifactId = failed.activeArtifactId;
        options.activeArtifactFingerprint = failed.activeArtifactFingerprint;
        co_await sendMessageStreamed(failed.text, std::move(options));
        co_return;
    }
    if (_conversationId)
        co_await loadMessages();
}
