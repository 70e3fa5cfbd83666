#include "data/chat/chat_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "data/chat/chat_auth_headers.h"
#include "data/chat/chat_http_client.h"
#include "data/chat/chat_service_internal.h"
#include "logging/log_redaction.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "net/http_error.h"

#include <QTimer>

#include <utility>

using namespace chat_detail;

namespace {

std::function<std::optional<Json>()>& desktopContextProvider()
{
    static std::function<std::optional<Json>()> provider;
    return provider;
}

QString describe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// A send that failed before any answer, said for the person: the chat
// client's own failures read as the transport failures they are.
QString failureSentence(const std::exception& e)
{
    const auto* chat = dynamic_cast<const ChatHttpError*>(&e);
    if (!chat)
        return friendlyErrorMessage(e);
    const HttpErrorKind kind = chat->kind() == ChatHttpError::Kind::timeout ? HttpErrorKind::receiveTimeout
        : chat->kind() == ChatHttpError::Kind::cancelled                    ? HttpErrorKind::cancel
                                                                            : HttpErrorKind::connectionError;
    return friendlyErrorMessage(HttpError(kind, QByteArrayLiteral("POST"), QString(), QUrl(), describe(e)));
}

// What a turn the assistant host refused tells the person: the server's own
// message when its answer gives one, else a sentence for the status. The
// status line and the body are for the log only.
QString refusalSentence(const QUrl& url, int status, const QByteArray& body)
{
    const QByteArray method = QByteArrayLiteral("POST");
    const HttpResponse answer(method, url.path(), url, status, HttpHeaders(), body);
    const Json& decoded = answer.body();
    if (decoded.is_object()) {
        const auto message = decoded.find("message");
        if (message != decoded.end() && message->is_string()) {
            const QString text = json::toQString(message->get<std::string>()).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    // Only the status speaks: a code in the body is no sentence.
    const HttpResponse bare(method, url.path(), url, status, HttpHeaders(), QByteArray());
    return friendlyErrorMessage(
        HttpError(HttpErrorKind::badResponse, method, url.path(), url, QString(), bare));
}

} // namespace

QString chat_detail::nowIso()
{
    return json::dateTimeText(QDateTime::currentDateTime());
}

ChatEntityRefreshTarget*& chat_detail::entityRefreshTargetSlot()
{
    static ChatEntityRefreshTarget* target = nullptr;
    return target;
}

void ConversationIdNotifier::setValue(std::optional<QString> value)
{
    if (_value == value)
        return;
    _value = std::move(value);
    Q_EMIT changed();
}

ChatService::ChatService(DioClient* client, QObject* parent)
    : QObject(parent)
    , _reader([this](const ChatStreamEvent& event) { processStreamEvent(event, _readerPlaceholderId); },
          [this] { finishStreaming(); })
    , _notifyTimer(new QTimer(this))
    , _reasoningTimer(new QTimer(this))
    , _client(client)
    , _conversations(client)
    , _auxClient(new ChatHttpClient(this))
    , _runStatusTimer(new QTimer(this))
{
    _notifyTimer->setSingleShot(true);
    _notifyTimer->setInterval(0);
    connect(_notifyTimer, &QTimer::timeout, this, &ChatService::emitNotice);
    _reasoningTimer->setSingleShot(true);
    _reasoningTimer->setInterval(reasoningNotifyIntervalMs);
    connect(_reasoningTimer, &QTimer::timeout, this, [this] {
        if (_reasoningNotifyPending) {
            _reasoningNotifyPending = false;
            notifyListeners();
        }
    });
    _runStatusTimer->setInterval(runStatusIntervalMs);
    connect(_runStatusTimer, &QTimer::timeout, this, [this] {
        if (_isDisposed) {
            stopRunStatusPoll();
            return;
        }
        runDetached(runStatusTick(_runStatusConversationId, _runStatusGeneration));
    });
    VESK_ASSERT(client, return );
}

ChatService::~ChatService()
{
    dispose();
}

ConversationIdNotifier& ChatService::newConversationNotifier()
{
    static ConversationIdNotifier* notifier = new ConversationIdNotifier();
    return *notifier;
}

void ChatService::setEntityRefreshTarget(ChatEntityRefreshTarget* target)
{
    entityRefreshTargetSlot() = target;
}

void ChatService::setDesktopContextProvider(std::function<std::optional<Json>()> provider)
{
    desktopContextProvider() = std::move(provider);
}

bool ChatService::isResultPolling() const
{
    return _resultPoll != nullptr;
}
bool ChatService::isRunStatusPolling() const
{
    return _runStatusTimer->isActive();
}

// --- Notification -----------------------------------------------------------

void ChatService::notifyListeners()
{
    if (_isDisposed)
        return;
    if (!_notifyTimer->isActive())
        _notifyTimer->start();
}

void ChatService::touchMessage(const QString& id, MessageParts parts)
{
    if (_listChanged)
        return; // every row is read again anyway
    // A stream touches the same reply over and over: no hashing for that.
    if (_lastTouched && _lastTouchedId == id) {
        *_lastTouched |= parts;
        return;
    }
    MessageParts& entry = _touched[id];
    entry |= parts;
    _lastTouched = &entry;
    _lastTouchedId = id;
}

void ChatService::emitNotice()
{
    if (_isDisposed)
        return;
    // A change of the list's shape that no caller recorded (a message added
    // or removed at either end, or one replaced there) still reads as one.
    const bool shapeChanged = _messages.size() != _noticedCount
        || (!_messages.isEmpty()
            && (_messages.constFirst().id != _noticedFirstId || _messages.constLast().id != _noticedLastId));
    const bool reset = _listChanged || shapeChanged;
    _listChanged = false;
    _noticedCount = _messages.size();
    _noticedFirstId = _messages.isEmpty() ? QString() : _messages.constFirst().id;
    _noticedLastId = _messages.isEmpty() ? QString() : _messages.constLast().id;
    _lastTouched = nullptr;
    if (reset) {
        _touched.clear();
        Q_EMIT messagesReset();
    } else if (!_touched.isEmpty()) {
        const QHash<QString, MessageParts> changes = std::exchange(_touched, {});
        Q_EMIT messagesChanged(changes);
    }
    Q_EMIT changed();
}

void ChatService::notifyReasoningThrottled()
{
    if (_reasoningTimer->isActive()) {
        _reasoningNotifyPending = true;
        return;
    }
    notifyListeners();
    _reasoningTimer->start();
}

void ChatService::cancelReasoningNotifyThrottle()
{
    _reasoningTimer->stop();
    _reasoningNotifyPending = false;
}

void ChatService::setSending(bool value)
{
    _isSending = value;
    notifyListeners();
}

ChatReplyNotifier& ChatService::replyNotifier()
{
    static ChatReplyNotifier* notifier = new ChatReplyNotifier();
    return *notifier;
}

void ChatService::setStreaming(bool value)
{
    const bool ended = _isStreaming && !value;
    _isStreaming = value;
    notifyListeners();
    if (ended && _conversationId && !_isDisposed)
        Q_EMIT replyNotifier().replyEnded(*_conversationId);
}

void ChatService::setWorkflowStatus(std::optional<QString> value)
{
    _workflowStatus = std::move(value);
    notifyListeners();
}

void ChatService::setError(QString value)
{
    _error = std::move(value);
    notifyListeners();
}

void ChatService::clearError()
{
    _error.reset();
    notifyListeners();
}

// --- Lifecycle ----------------------------------------------------------------

void ChatService::seedScreenSnapshot(std::optional<Json> snapshot)
{
    _screenSnapshot = std::move(snapshot);
    notifyListeners();
}

void ChatService::initializeNewChat()
{
    const bool wasPolling = isRunStatusPolling();
    stopRunStatusPoll();
    if (wasPolling) {
        _isStreaming = false;
        _workflowStatus.reset();
    }
    _conversationId.reset();
    _messages.clear();
    touchList();
    _workingSegmentsReady.clear();
    _editableMetadata.reset();
    cancelReasoningNotifyThrottle();
    _screenSnapshot.reset();
    _setupSessionContext.reset();
    _openArtifacts.clear();
    _lastFailedSend.reset();
    _optimisticResolutions.clear();
    _streamingMessageId.reset();
    clearError();
    notifyListeners();
}

void ChatService::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    ++_turnGeneration;
    _load.reset();
    closeTurnTransport();
    _auxClient->close();
    stopPolling();
    stopRunStatusPoll();
    cancelReasoningNotifyThrottle();
    _notifyTimer->stop();
    _workingSegmentsReady.clear();
    _editableMetadata.reset();
}

// --- Sending a turn -------------------------------------------------------------

QCoro::Task<bool> ChatService::sendMessage(QString text, ChatSendOptions options)
{
    return sendMessageStreamed(std::move(text), std::move(options));
}

Message ChatService::buildPlaceholder(
    const QString& prefix, const QString& role, MessageDirection direction) const
{
    const QDateTime now = QDateTime::currentDateTime();
    Message m;
    m.id = prefix + QString::number(QDateTime::currentMSecsSinceEpoch());
    m.conversationId = _conversationId.value_or(QString());
    m.type = MessageType::TEXT;
    m.direction = direction;
    m.status = Status::PENDING;
    m.metadata = Message::shareMetadata(Json { { "role", json::toStd(role) } });
    m.createdAt = now;
    m.updatedAt = now;
    return m;
}

void ChatService::resetTurnState()
{
    _announcedArtifactIds.clear();
    _preOpenedFileNames.clear();
    _stepSinceLastReasoningChunk.clear();
    _currentRound.clear();
    _workingSegmentsReady.clear();
    _loggedUnknownKinds.clear();
    _editableMetadata.reset();
    cancelReasoningNotifyThrottle();
}

void ChatService::supersedePendingInterrupts()
{
    // Only interrupts still waiting for a decision are superseded; one the
    // leader (or the server) already decided keeps its resolution.
    const QString now = nowIso();
    for (Message& m : _messages) {
        if (!m.isInterrupt())
            continue;
        const Json* status = find(m.metadataOrEmpty(), "interruptStatus");
        const bool pending
            = !status || (status->is_string() && status->get_ref<const std::string&>() == "PENDING");
        if (!pending)
            continue;
        Json metadata = m.metadataOrEmpty();
        metadata["interruptStatus"] = "EXPIRED";
        metadata["resolution"] = "superseded_by_new_message";
        metadata["resolvedAt"] = json::toStd(now);
        m.metadata = Message::shareMetadata(std::move(metadata));
        touchMessage(m.id, MessagePart::metadata);
    }
}

quint64 ChatService::startTurn(const QString& workflowStatus)
{
    setSending(true);
    setStreaming(true);
    clearError();
    _stopRequested = false;
    setWorkflowStatus(workflowStatus);
    resetTurnState();
    return ++_turnGeneration;
}

QCoro::Task<bool> ChatService::openTurn(QString placeholderId, quint64 turn, TurnSteps steps)
{
    QPointer<ChatService> self(this);
    const bool newMessage = steps.kind == StreamKind::turn;
    QString failure; // for the log
    QString sentence; // for the person
    try {
        const QUrl url(DioClient::url(MicroserviceHost::ai, QStringLiteral("/conversation/respond")));
        HttpHeaders headers = co_await chat_auth_headers::build(url, _client);
        if (!self || turn != _turnGeneration)
            co_return false;

        Json body = steps.body(url);
        const ChatHttpStreamOpen open = co_await openRespondStream(url, std::move(headers), std::move(body));
        if (!self || turn != _turnGeneration)
            co_return false;
        if (open.status == 200) {
            if (steps.opened)
                steps.opened();
            notifyListeners();
            listenToStream(open.stream, placeholderId, steps.kind, turn);
            setSending(false);
            co_return true;
        }
        failure = (newMessage ? QStringLiteral("Failed to stream response: ")
                              : QStringLiteral("Failed to stream interrupt response: "))
            + QString::number(open.status) + QStringLiteral(", body: ") + redactedExcerpt(open.body);
        sentence = refusalSentence(url, open.status, open.body);
    } catch (const std::exception& e) {
        failure = describe(e);
        sentence = failureSentence(e);
    }

    if (!self || turn != _turnGeneration || _isDisposed)
        co_return false; // stopped or disposed meanwhile: not a failure of this turn
    if (_stopRequested) {
        // The leader stopped the turn before the stream opened.
        _stopRequested = false;
        co_return false;
    }
    if (steps.failed)
        steps.failed();
    const QString reason = QStringLiteral("Exception: ") + failure;
    if (newMessage) {
        setError(QStringLiteral("Failed to send message: ") + sentence);
        debugPrint(QStringLiteral("[ChatService] Failed to send message: ") + reason);
    } else {
        setError(QStringLiteral("Failed to send interrupt response: ") + sentence);
        debugPrint(QStringLiteral("[ChatService] Error sending interrupt response: ") + reason);
    }
    finishStreaming();
    setSending(false);
    co_return false;
}

QCoro::Task<bool> ChatService::sendMessageStreamed(QString text, ChatSendOptions options)
{
    const QString trimmed = text.trimmed();
    const bool anyUploaded = std::any_of(options.attachments.cbegin(), options.attachments.cend(),
        [](const Attachment& a) { return a.isUploaded(); });
    if ((trimmed.isEmpty() && !anyUploaded) || _isSending || _isStreaming || _isDisposed)
        co_return false;

    stopPolling();
    const quint64 turn = startTurn(QStringLiteral("Thinking..."));

    supersedePendingInterrupts();

    Message user
        = buildPlaceholder(QStringLiteral("temp-user-"), QStringLiteral("user"), MessageDirection::OUTBOUND);
    user.content = trimmed;
    user.attachments = options.attachments;
    const Message placeholder = buildPlaceholder(
        QStringLiteral("temp-ai-"), QStringLiteral("assistant"), MessageDirection::INBOUND);
    const QString placeholderId = placeholder.id;

    Json history = Json::array();
    for (const Message& m : _messages)
        history.push_back(Json { { "role", jtext(m.role()) }, { "content", jtext(m.content) } });
    history.push_back(Json { { "role", "user" }, { "content", jtext(trimmed) } });

    _messages.append(user);
    touchList();
    notifyListeners();

    TurnSteps steps;
    steps.kind = StreamKind::turn;
    steps.body = [this, &history, &trimmed, &options](const QUrl&) {
        Json body = Json::object();
        body["history"] = std::move(history);
        body["command"] = jtext(trimmed);
        body["conversationId"] = _conversationId ? jtext(*_conversationId) : Json(nullptr);
        if (!_conversationId && options.screenSnapshot)
            body["screenSnapshot"] = *options.screenSnapshot;
        Json uploaded = Json::array();
        for (const Attachment& a : options.attachments) {
            if (a.isUploaded())
                uploaded.push_back(a.toJson());
        }
        if (!uploaded.empty())
            body["attachments"] = std::move(uploaded);
        if (options.activeArtifactId) {
            body["activeArtifactId"] = jtext(*options.activeArtifactId);
            if (options.activeArtifactFingerprint)
                body["fingerprint"] = jtext(*options.activeArtifactFingerprint);
        }
        if (const auto& provider = desktopContextProvider()) {
            if (std::optional<Json> context = provider(); context && context->is_object())
                body["desktopContext"] = std::move(*context);
        }
        return body;
    };
    steps.opened = [this, &placeholder] {
        _streamingMessageId = placeholder.id;
        _messages.append(placeholder);
        touchList();
    };
    steps.failed = [this, &user, &placeholderId, &text, &options] {
        removeMessageById(user.id);
        removeMessageById(placeholderId);
        _lastFailedSend = FailedSend { text, options.attachments, options.screenSnapshot,
            options.activeArtifactId, options.activeArtifactFingerprint };
    };
    co_return co_await openTurn(placeholderId, turn, std::move(steps));
}

void ChatService::listenToStream(
    ChatHttpStream* stream, const QString& placeholderId, StreamKind kind, quint64 turn)
{
    _turnStream = stream;
    _reader.reset();
    _readerPlaceholderId = placeholderId;
    stream->listen(
        [this, turn, kind](const QByteArray& piece) {
            if (turn != _turnGeneration)
                return;
            _reader.feed(piece);
            if (_reader.overflowed() && turn == _turnGeneration) {
                const QString error = QStringLiteral("a line of the reply is longer than ")
                    + QString::number(ChatStreamReader::maxLineBytes / (1024 * 1024))
                    + QStringLiteral(" MiB");
                debugPrint(QStringLiteral("[ChatService] Stream error: ") + error);
                setError((kind == StreamKind::turn ? QStringLiteral("Error receiving response: ")
                                                   : QStringLiteral("Error receiving interrupt response: "))
                    + error);
                finishStreaming();
            }
        },
        [this, turn] {
            if (turn != _turnGeneration)
                return;
            _reader.finish();
            finishStreaming();
        },
        [this, turn, kind](const QString& error) {
            if (turn != _turnGeneration)
                return;
            if (_stopRequested) {
                _stopRequested = false;
                return;
            }
            _reader.finish();
            if (kind == StreamKind::turn) {
                debugPrint(QStringLiteral("[ChatService] Stream error: ") + error);
                setError(QStringLiteral("Error receiving response: ") + error);
            } else {
                debugPrint(QStringLiteral("[ChatService] Interrupt response stream error: ") + error);
                setError(QStringLiteral("Error receiving interrupt response: ") + error);
            }
            finishStreaming();
        });
}

void ChatService::closeTurnTransport()
{
    _reader.cancel();
    if (_turnStream)
        _turnStream->cancel();
    _turnStream.clear();
    if (_turnClient) {
        _turnClient->close();
        _turnClient->deleteLater();
    }
    _turnClient.clear();
}

void ChatService::finishStreaming()
{
    closeTurnTransport();
    ++_turnGeneration; // no callback of the finished turn runs afterwards
    setStreaming(false);
    setSending(false);
    _workflowStatus.reset();
    _streamingMessageId.reset();
    _workingSegmentsReady.clear();
    _editableMetadata.reset();
    cancelReasoningNotifyThrottle();

    removeEmptyPendingAiPlaceholders();
    for (Message& m : _messages) {
        if (m.status != Status::PENDING)
            continue;
        if (m.content.isEmpty() && m.reasoning && !m.reasoning->isEmpty())
            debugPrint(QStringLiteral("[ChatService] Keeping reply with reasoning but no content: ") + m.id);
        m.status = Status::ACTIVE;
        touchMessage(m.id, MessagePart::status);
    }
    setNormalizedMessages(_messages);
    notifyListeners();
}

void ChatService::removeEmptyPendingAiPlaceholders()
{
    const qsizetype removed = _messages.removeIf([](const Message& m) {
        return m.status == Status::PENDING && m.content.isEmpty() && (!m.reasoning || m.reasoning->isEmpty())
            && json::lenientString(m.metadataOrEmpty(), "type") != QLatin1String("interrupt");
    });
    if (removed > 0) {
        _replyIndexHint = -1;
        touchList();
    }
}

void ChatService::removeMessageById(const QString& id)
{
    if (_messages.removeIf([&](const Message& m) { return m.id == id; }) > 0) {
        _replyIndexHint = -1;
        touchList();
    }
}

// --- The reply ------------------------------------------------------------------

qsizetype ChatService::indexOfMessage(const QString& id) const
{
    if (_replyIndexHint >= 0 && _replyIndexHint < _messages.size() && _messages.at(_replyIndexHint).id == id)
        return _replyIndexHint;
    for (qsizetype i = _messages.size() - 1; i >= 0; --i) {
        if (_messages.at(i).id == id) {
            _replyIndexHint = i;
            return i;
        }
    }
    return -1;
}

Message* ChatService::replyById(const QString& id)
{
    const qsizetype i = indexOfMessage(id);
    return i < 0 ? nullptr : &_messages[i];
}

void ChatService::refreshConversationId(Message& message) const
{
    // Called for every token of a reply: most times it holds the id already.
    if (_conversationId) {
        if (!message.conversationId.isSharedWith(*_conversationId))
            message.conversationId = *_conversationId;
    } else if (!message.conversationId.isNull()) {
        message.conversationId = QString();
    }
}

Json& ChatService::editMetadata(Message& message)
{
    // The object may be changed in place only while this service is the one
    // holder besides the message itself; a listener holding an older copy of
    // the list keeps seeing the old map.
    if (!_editableMetadata || message.metadata.get() != _editableMetadata.get()
        || _editableMetadata.use_count() != 2) {
        _editableMetadata = std::make_shared<Json>(message.metadata ? *message.metadata : Json::object());
        message.metadata = _editableMetadata;
    }
    return *_editableMetadata;
}

QCoro::Task<ChatHttpStreamOpen> ChatService::openRespondStream(QUrl url, HttpHeaders headers, Json body)
{
    addHeader(headers, "Content-Type", QByteArrayLiteral("application/json"));
    addHeader(headers, "Accept", QByteArrayLiteral("text/event-stream"));
    if (_conversationId)
        addHeader(headers, "x-conversation-id", _conversationId->toUtf8());

    ChatHttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = std::move(headers);
    request.body = json::dump(body);

    auto* client = new ChatHttpClient(this);
    _turnClient = client;
    ChatHttpStreamOpen open = co_await client->openStream(std::move(request));
    co_return open;
}
