// Opening a conversation, paging, normalising, run-status rehydration and
// result polling.

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/chat/chat_auth_headers.h"
#include "data/chat/chat_http_client.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_service_internal.h"
#include "data/chat/conversation_service.h"
#include "net/dio_client.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

using namespace chat_detail;
using namespace std::chrono_literals;

namespace {

const QString kExpiredText = QStringLiteral("⏰ This action has expired (no response within 1 hour)");

bool hasCompletionWord(const QString& content)
{
    static const QRegularExpression pattern(QStringLiteral("Completed|Failed|Partial"));
    return pattern.match(content).hasMatch();
}

QString describeLoadError(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// --- Opening and reloading -----------------------------------------------------------

QCoro::Task<> ChatService::initializeConversation(QString conversationId)
{
    QPointer<ChatService> self(this);
    _conversationId = conversationId;
    _lastFailedSend.reset();
    _optimisticResolutions.clear();
    _workingSegmentsReady.clear();
    _editableMetadata.reset();
    cancelReasoningNotifyThrottle();
    const bool wasPolling = isRunStatusPolling();
    stopRunStatusPoll();
    if (wasPolling) {
        setStreaming(false);
        clearWorkflowStatus();
        removeEmptyPendingAiPlaceholders();
    }
    co_await loadMessages(ChatLoadOptions::withArtifacts());
    if (!self || _isDisposed)
        co_return;
    co_await checkRunStatusAndRehydrate();
}

QCoro::Task<> ChatService::loadMessages(ChatLoadOptions options)
{
    if (!_conversationId || _isDisposed)
        co_return;
    QPointer<ChatService> self(this);
    const QString conversationId = *_conversationId;
    // Only a conversation without messages on show marks the load.
    const bool spinner = _messages.isEmpty();
    const LoadState::Ticket ticket = _load.begin(spinner ? LoadRun::marked : LoadRun::quiet);
    _isReadingOlder = false;
    if (spinner) {
        _spinnerLoad = ticket;
        notifyListeners();
    }
    clearError();

    // A late answer for an older request, or for a conversation that is no
    // longer open, is dropped.
    auto stale = [&] {
        return !self || _isDisposed || !_load.isCurrent(ticket) || _conversationId != conversationId;
    };
    // The spinner goes off with the answer of the load that turned it on,
    // not with a late answer of an older one.
    auto endSpinner = [&] {
        if (self && _spinnerLoad == ticket && _load.isLoading()) {
            _load.set({});
            notifyListeners();
        }
    };

    std::optional<Conversation> conversation;
    try {
        ConversationQuery query = ConversationQuery::forPage(1, pageSize);
        query.includeArtifacts = options.includeArtifacts;
        query.suppressErrorToast = true;
        query.readNewest = firstScreenMessages;
        conversation = co_await _conversations.getConversationById(conversationId, std::move(query));
    } catch (const ConversationNotFoundException& e) {
        endSpinner();
        if (stale())
            co_return;
        setError(QStringLiteral("session_not_found"));
        debugPrint(QStringLiteral("[ChatService] Conversation not found (stale ID): ") + e.toString());
        co_return;
    } catch (const std::exception& e) {
        endSpinner();
        if (stale())
            co_return;
        setError(QStringLiteral("Failed to load messages"));
        debugPrint(QStringLiteral("[ChatService] Error loading messages: ") + describeLoadError(e));
        co_return;
    }
    endSpinner();
    if (stale())
        co_return;
    if (options.skipIfStreaming && _isStreaming)
        co_return;
    if (!conversation || !conversation->messages) {
        setError(QStringLiteral("Conversation not found"));
        co_return;
    }

    const QList<Message>& received = *conversation->messages;
    // A long conversation comes with only its newest messages read: they are
    // shown first, and the older ones are read on a worker meanwhile.
    const UnreadMessages older = conversation->olderUnread;
    _conversationTitle = conversation->title;
    _totalMessages = conversation->totalMessages.value_or(received.size() + older.size());
    _currentPage = 1;
    _hasMoreMessages = received.size() + older.size() < _totalMessages;
    _screenSnapshot = conversation->screenSnapshot();
    _setupSessionContext = conversation->setupSessionContext();
    if (options.includeArtifacts)
        _openArtifacts = conversation->openArtifacts;

    std::optional<Message> keptReply;
    if (_streamingMessageId) {
        if (const qsizetype i = indexOfMessage(*_streamingMessageId); i >= 0)
            keptReply = _messages.at(i);
    }
    setNormalizedMessages(received);
    if (keptReply && indexOfMessage(keptReply->id) < 0) {
        _messages.append(*keptReply);
        touchList();
    }
    notifyListeners();
    if (older.isEmpty()) {
        resumeBroadcastPollingIfNeeded(received);
        co_return;
    }

    _isReadingOlder = true;
    // A named function, not a lambda built inside the awaited call: GCC 12
    // destroys such a temporary twice (its captured messages were freed and
    // read again).
    const std::function<QList<Message>()> readOlder = [older] { return older.read(); };
    QList<Message> olderMessages = co_await QtConcurrent::run(readOlder);
    if (!self)
        co_return;
    if (_load.isCurrent(ticket))
        _isReadingOlder = false;
    if (stale())
        co_return;
    if (!conversation->totalMessages) {
        _totalMessages = olderMessages.size() + received.size();
        _hasMoreMessages = false;
    }
    // Whatever arrived or changed meanwhile (a sent message, a reply) stays
    // after them, as with an older page.
    QList<Message> all = olderMessages;
    all << _messages;
    setNormalizedMessages(std::move(all));
    // Told at once: whoever sees the whole list has been told of it.
    _notifyTimer->stop();
    emitNotice();
    olderMessages << received;
    resumeBroadcastPollingIfNeeded(olderMessages);
}

QCoro::Task<bool> ChatService::loadOlderMessages()
{
    // While the first page's older messages are still being read, there is
    // no older page to put before them yet.
    if (!_conversationId || !_hasMoreMessages || _isLoadingOlder || _isReadingOlder || _isDisposed)
        co_return false;
    QPointer<ChatService> self(this);
    const QString conversationId = *_conversationId;
    const int page = _currentPage + 1;
    _isLoadingOlder = true;
    notifyListeners();

    auto finish = [&](bool added) {
        _isLoadingOlder = false;
        notifyListeners();
        return added;
    };

    std::optional<Conversation> conversation;
    try {
        conversation = co_await _conversations.getConversationById(
            conversationId, ConversationQuery::forPage(page, pageSize));
    } catch (const std::exception& e) {
        if (!self)
            co_return false;
        debugPrint(QStringLiteral("[ChatService] Error loading older messages: ") + describeLoadError(e));
        co_return finish(false);
    }
    if (!self)
        co_return false;
    if (_isDisposed || _conversationId != conversationId)
        co_return finish(false);

    if (!conversation || !conversation->messages || conversation->messages->isEmpty()) {
        _hasMoreMessages = false;
        notifyListeners();
        co_return finish(false);
    }

    _currentPage = page;
    // The newest messages may have moved the page boundary since the first
    // page came; a message already in the list is not added twice.
    QSet<QString> present;
    for (const Message& m : _messages) {
        if (!m.id.isEmpty())
            present.insert(m.id);
    }
    QList<Message> combined;
    combined.reserve(conversation->messages->size() + _messages.size());
    for (const Message& m : *conversation->messages) {
        if (m.id.isEmpty() || !present.contains(m.id)) {
            combined << m;
            if (!m.id.isEmpty())
                present.insert(m.id);
        }
    }
    combined << _messages;
    setNormalizedMessages(std::move(combined));
    _hasMoreMessages = qint64(_currentPage) * pageSize < _totalMessages;
    notifyListeners();
    co_return finish(true);
}

// --- Normalising ------------------------------------------------------------------------

namespace {

// What of `next` differs from `previous`, a message with the same id.
ChatService::MessageParts changedParts(const Message& previous, const Message& next)
{
    using Part = ChatService::MessagePart;
    ChatService::MessageParts parts;
    if (previous.content != next.content)
        parts |= Part::text;
    if (previous.reasoning != next.reasoning)
        parts |= Part::reasoning;
    if (previous.status != next.status)
        parts |= Part::status;
    const bool sameMetadata = previous.metadata == next.metadata
        || (previous.metadata && next.metadata && *previous.metadata == *next.metadata);
    if (!sameMetadata)
        parts |= Part::metadata | Part::reasoning | Part::steps;
    if (previous.messageType != next.messageType || previous.interruptId != next.interruptId
        || previous.attachments != next.attachments || previous.sentBy != next.sentBy
        || previous.senderName != next.senderName || previous.type != next.type
        || previous.direction != next.direction || previous.createdAt != next.createdAt
        || previous.updatedAt != next.updatedAt || previous.conversationId != next.conversationId)
        parts |= Part::metadata;
    return parts;
}

} // namespace

void ChatService::setNormalizedMessages(QList<Message> messages)
{
    QList<Message> next = applyBroadcastOrdering(processInterrupts(messages));
    _replyIndexHint = -1;
    // The same messages in the same order: only those that differ are told
    // as changed in place; anything else is a new list.
    bool sameShape = next.size() == _messages.size();
    for (qsizetype i = 0; sameShape && i < next.size(); ++i)
        sameShape = next.at(i).id == _messages.at(i).id && !next.at(i).id.isEmpty();
    if (!sameShape) {
        touchList();
    } else {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (const MessageParts parts = changedParts(_messages.at(i), next.at(i)))
                touchMessage(next.at(i).id, parts);
        }
    }
    _messages = std::move(next);
}

QList<Message> ChatService::processInterrupts(const QList<Message>& messages)
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<Message> out;
    out.reserve(messages.size());
    for (const Message& original : messages) {
        const Json& meta = original.metadataOrEmpty();
        if (json::lenientString(meta, "type") != QLatin1String("interrupt")) {
            out << original;
            continue;
        }
        const QString interruptId = json::lenientString(meta, "interruptId").value_or(original.id);
        const Json* status = find(meta, "interruptStatus");
        const bool pending
            = !status || (status->is_string() && status->get_ref<const std::string&>() == "PENDING");
        if (pending) {
            if (auto overlay = _optimisticResolutions.constFind(interruptId);
                overlay != _optimisticResolutions.cend()) {
                Message m = original;
                Json merged = meta;
                merged.update(*overlay);
                m.metadata = Message::shareMetadata(std::move(merged));
                out << m;
                continue;
            }
        }
        if (status && !pending) {
            // Only the server's own decision retires the overlay; a message
            // that carries the overlay itself (the local list after a reply)
            // keeps it.
            auto overlay = _optimisticResolutions.constFind(interruptId);
            const bool ownOverlay = overlay != _optimisticResolutions.cend() && find(meta, "resolvedAt")
                && meta["resolvedAt"] == (*overlay)["resolvedAt"] && *status == (*overlay)["interruptStatus"];
            if (!ownOverlay)
                _optimisticResolutions.remove(interruptId);
            out << original;
            continue;
        }
        if (!status) {
            out << original;
            continue;
        }
        Message m = original;
        m.messageType = QStringLiteral("interrupt");
        m.interruptId = interruptId;
        if (original.createdAt.isValid() && original.createdAt.msecsTo(now) > interruptExpiryMs) {
            // Past its hour it can no longer be answered: marked expired here
            // (the server may not have said so yet), so it neither offers its
            // actions nor counts as waiting.
            m.content = kExpiredText;
            Json expired = meta;
            expired["interruptStatus"] = "EXPIRED";
            expired["resolutionKind"] = "expired";
            m.metadata = Message::shareMetadata(std::move(expired));
        }
        out << m;
    }
    return out;
}

bool ChatService::isBroadcastProgress(const Message& message)
{
    const Json& meta = message.metadataOrEmpty();
    const Json* flag = find(meta, "broadcastProgress");
    return (flag && flag->is_boolean() && flag->get<bool>())
        || json::lenientString(meta, "source") == QLatin1String("broadcast_service");
}

bool ChatService::isSynthesisAck(const Message& message)
{
    if (json::lenientString(message.metadataOrEmpty(), "type") == QLatin1String("interrupt"))
        return false;
    QString role;
    try {
        role = message.role();
    } catch (const json::TypeError&) {
        return false;
    }
    return role == QLatin1String("assistant") && !isBroadcastProgress(message) && !message.isInterrupt();
}

QList<Message> ChatService::applyBroadcastOrdering(const QList<Message>& messages)
{
    if (messages.size() < 2)
        return messages;
    QList<Message> out = messages;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < out.size(); ++i) {
            if (isBroadcastProgress(out.at(i)) && isSynthesisAck(out.at(i + 1))) {
                out.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    return out;
}

// --- Run status --------------------------------------------------------------------------

QCoro::Task<> ChatService::checkRunStatusAndRehydrate()
{
    if (!_conversationId || _isDisposed || _isStreaming)
        co_return;
    QPointer<ChatService> self(this);
    const QString conversationId = *_conversationId;
    const std::optional<bool> active = co_await fetchRunStatus(conversationId);
    if (!self || _isDisposed)
        co_return;
    if (active != true || _conversationId != conversationId || _isStreaming)
        co_return;
    setStreaming(true);
    setWorkflowStatus(QStringLiteral("Thinking..."));
    const QDateTime now = QDateTime::currentDateTime();
    Message placeholder;
    placeholder.id = QStringLiteral("temp-rehydrate-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    placeholder.conversationId = conversationId;
    placeholder.type = MessageType::TEXT;
    placeholder.direction = MessageDirection::INBOUND;
    placeholder.status = Status::PENDING;
    placeholder.metadata = Message::shareMetadata(Json { { "role", "assistant" } });
    placeholder.createdAt = now;
    placeholder.updatedAt = now;
    _messages.append(std::move(placeholder));
    touchList();
    notifyListeners();
    startRunStatusPoll(conversationId);
}

QCoro::Task<std::optional<bool>> ChatService::fetchRunStatus(QString conversationId)
{
    QPointer<ChatService> self(this);
    try {
        const QUrl url(DioClient::url(MicroserviceHost::ai,
            QStringLiteral("/conversation/") + url_utils::pathSegment(conversationId)
                + QStringLiteral("/run-status")));
        ChatHttpRequest request;
        request.url = url;
        request.headers = co_await chat_auth_headers::build(url, _client);
        request.timeout = 5s;
        if (!self || _isDisposed)
            co_return std::nullopt;
        const ChatHttpResult result = co_await _auxClient->send(std::move(request));
        if (result.status != 200) {
            debugPrint(QStringLiteral("[ChatService] run-status returned ") + QString::number(result.status));
            co_return std::nullopt;
        }
        const std::optional<Json> body = json::parse(result.body);
        const Json* data = body ? find(*body, "data") : nullptr;
        const Json* active = data ? find(*data, "active") : nullptr;
        if (!active || !active->is_boolean())
            co_return std::nullopt;
        co_return active->get<bool>();
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ChatService] run-status check failed: ") + describeLoadError(e));
        co_return std::nullopt;
    }
}

void ChatService::startRunStatusPoll(const QString& conversationId)
{
    stopRunStatusPoll();
    _runStatusConversationId = conversationId;
    ++_runStatusGeneration;
    _runStatusTimer->start();
}

void ChatService::stopRunStatusPoll()
{
    _runStatusTimer->stop();
    ++_runStatusGeneration;
}

QCoro::Task<> ChatService::runStatusTick(QString conversationId, quint64 pollGeneration)
{
    QPointer<ChatService> self(this);
    const std::optional<bool> active = co_await fetchRunStatus(conversationId);
    if (!self || pollGeneration != _runStatusGeneration)
        co_return;
    if (_isDisposed || _conversationId != conversationId) {
        stopRunStatusPoll();
        co_return;
    }
    if (active != false)
        co_return;
    stopRunStatusPoll();
    removeEmptyPendingAiPlaceholders();
    clearWorkflowStatus();
    setStreaming(false);
    co_await loadMessages();
}

// --- Result polling ---------------------------------------------------------------------

void ChatService::startAsyncPolling(const Json& instruction)
{
    stopPolling();
    const json::Reader r(instruction);
    const std::optional<QString> conversationId = r.optString("conversationId");
    if (!conversationId)
        return;
    qint64 interval = r.integer("interval", 5000);
    if (interval <= 0)
        interval = 5000; // a zero or negative interval would poll without pause
    const QString reason = r.string("reason");

    auto poll = std::make_unique<ResultPoll>();
    poll->conversationId = *conversationId;
    poll->maxDurationMs = r.integer("maxDuration", 300'000);
    poll->startMs = QDateTime::currentMSecsSinceEpoch();
    poll->generation = ++_resultPollGeneration;
    for (const Message& m : _messages)
        poll->seen.insert(m.id, m.content);
    poll->timer = new QTimer(this);
    poll->timer->setInterval(int(qMin<qint64>(interval, std::numeric_limits<int>::max())));
    const quint64 generation = poll->generation;
    connect(
        poll->timer, &QTimer::timeout, this, [this, generation] { runDetached(resultPollTick(generation)); });
    poll->timer->start();
    _resultPoll = std::move(poll);

    if (reason.contains(QLatin1String("broadcast")))
        _pollingStatus = QStringLiteral("Waiting for broadcast results...");
    else if (reason.contains(QLatin1String("email")))
        _pollingStatus = QStringLiteral("Waiting for email delivery...");
    else
        _pollingStatus = QStringLiteral("Waiting for results...");
    notifyListeners();
}

void ChatService::stopPolling()
{
    if (_resultPoll) {
        _resultPoll->timer->stop();
        _resultPoll->timer->deleteLater();
        _resultPoll.reset();
    }
    ++_resultPollGeneration;
    if (_pollingStatus) {
        _pollingStatus.reset();
        notifyListeners();
    }
}

QCoro::Task<> ChatService::resultPollTick(quint64 pollGeneration)
{
    if (!_resultPoll || _resultPoll->generation != pollGeneration || _resultPoll->tickInProgress
        || _isDisposed)
        co_return;
    QPointer<ChatService> self(this);
    _resultPoll->tickInProgress = true;
    auto current
        = [&] { return self && !_isDisposed && _resultPoll && _resultPoll->generation == pollGeneration; };
    auto endTick = [&] {
        if (current())
            _resultPoll->tickInProgress = false;
    };

    if (QDateTime::currentMSecsSinceEpoch() - _resultPoll->startMs > _resultPoll->maxDurationMs) {
        stopPolling();
        co_return;
    }

    try {
        const std::optional<Conversation> conversation
            = co_await _conversations.getConversationById(_resultPoll->conversationId);
        if (!current())
            co_return;
        if (!conversation || !conversation->messages) {
            endTick();
            co_return;
        }
        ResultPoll& poll = *_resultPoll;
        bool changed = false;
        for (const Message& received : *conversation->messages) {
            if (received.id.isEmpty() || received.content.isEmpty() || !isBroadcastProgress(received))
                continue;
            const auto seen = poll.seen.constFind(received.id);
            const bool isNew = seen == poll.seen.cend();
            const bool isChanged = !isNew && *seen != received.content;
            // While a reply streams the list is left alone, and the line is
            // not recorded as seen either: the first tick after the stream
            // ends still finds it new and shows it.
            if (!_isStreaming)
                poll.seen.insert(received.id, received.content);
            if (!_isStreaming && (isNew || isChanged)) {
                if (const qsizetype i = indexOfMessage(received.id); i < 0) {
                    QList<Message> copy = _messages;
                    copy << received;
                    _messages = applyBroadcastOrdering(processInterrupts(copy));
                    _replyIndexHint = -1;
                    touchList();
                } else {
                    Message& local = _messages[i];
                    local.content = received.content;
                    if (received.metadata)
                        local.metadata = received.metadata;
                    local.updatedAt = received.updatedAt;
                    touchMessage(local.id, MessagePart::text | MessagePart::metadata);
                }
                changed = true;
            }
            if ((poll.firstTick || isNew || isChanged) && hasCompletionWord(received.content)) {
                if (changed)
                    notifyListeners();
                stopPolling();
                if (!_isStreaming && _conversationId)
                    runDetached(loadMessages(ChatLoadOptions::unlessStreaming()));
                co_return;
            }
        }
        if (changed)
            notifyListeners();
        poll.firstTick = false;
    } catch (const std::exception& e) {
        if (!current())
            co_return;
        debugPrint(QStringLiteral("[ChatService] Polling error: ") + describeLoadError(e));
    }
    endTick();
}

void ChatService::resumeBroadcastPollingIfNeeded(const QList<Message>& received)
{
    if (!_conversationId)
        return;
    const bool pending = std::any_of(received.cbegin(), received.cend(),
        [](const Message& m) { return isBroadcastProgress(m) && !hasCompletionWord(m.content); });
    if (!pending)
        return;
    startAsyncPolling(Json { { "conversationId", jtext(*_conversationId) }, { "interval", 5000 },
        { "maxDuration", 300000 }, { "reason", "broadcast_pending" } });
}
