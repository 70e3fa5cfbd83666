#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "data/attachments/attachment.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/chat_stream_reader.h"
#include "data/chat/chat_stream_records.h"
#include "data/chat/conversation.h"
#include "data/chat/conversation_service.h"
#include "data/chat/message.h"
#include "data/chat_records/bound_artifact.h"
#include "net/http_request.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class ChatHttpClient;
class DioClient;
class ChatHttpStream;
struct ChatHttpStreamOpen;
class QTimer;

// An application-wide value holder: tells its listeners only when the value
// changes.
class ConversationIdNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString>& value() const { return _value; }
    void setValue(std::optional<QString> value);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> _value = {};
};

// Tells the sidebar that a reply of a conversation came to its end
// (finished, stopped or failed), so its preview line can move on.
class ChatReplyNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void replyEnded(const QString& conversationId);
};

// Told when the stream says that entities changed on the server, with the
// ids of the records it names (none: any of the kind); the application
// passes it on to the account scope's change feed. Installed once at
// start-up.
class ChatEntityRefreshTarget {
public:
    virtual ~ChatEntityRefreshTarget() = default;
    virtual void notifyGoalsChanged(const QStringList& ids) = 0;
    virtual void notifySourceAdaptersChanged(const QStringList& ids) = 0;
    virtual void notifySubjectsChanged(const QStringList& ids) = 0;
};

// A turn whose send failed, kept so that retry() can send it again.
struct FailedSend {
    QString text = {}; // as it was passed, untrimmed
    QList<Attachment> attachments = {};
    std::optional<Json> screenSnapshot = {};
    std::optional<QString> activeArtifactId = {};
    std::optional<QString> activeArtifactFingerprint = {};
};

// The option structs below have a declared constructor on purpose: GCC 12
// destroys an aggregate temporary that is passed by value inside a co_await
// expression twice, and these travel by value into coroutines.

struct ChatSendOptions {
    ChatSendOptions() = default;
    // Shown on the user message as given; only uploaded ones go to the server.
    QList<Attachment> attachments = {};
    // The JSON form of the snapshot of the page in view; sent with the first
    // turn of a conversation only.
    std::optional<Json> screenSnapshot = {};
    // The artifact open in the side panel.
    std::optional<QString> activeArtifactId = {};
    std::optional<QString> activeArtifactFingerprint = {};
};

struct ChatLoadOptions {
    ChatLoadOptions() = default;
    static ChatLoadOptions withArtifacts()
    {
        ChatLoadOptions o;
        o.includeArtifacts = true;
        return o;
    }
    static ChatLoadOptions unlessStreaming()
    {
        ChatLoadOptions o;
        o.skipIfStreaming = true;
        return o;
    }

    bool includeArtifacts = false;
    bool skipIfStreaming = false;
};

struct InterruptResponseOptions {
    InterruptResponseOptions() = default;
    std::shared_ptr<const ChatResumeEvent> resumeEvent = {};
    std::optional<QString> resumeAddress = {};
    std::optional<QString> operatorNote = {};
};

// The engine behind one chat surface: the message list of one conversation
// and the state of the turn in flight. Every surface creates its own
// instance; only newConversationNotifier() is shared.
//
// All of it runs on the event loop. changed() is coalesced: however many
// stream events arrive, listeners hear at most one change per event-loop
// turn, and streamed reasoning at most one per 80 ms. After dispose() (or
// destruction) nobody is told anything, also when a request that was under
// way completes later.
//
// Timers (the 80 ms reasoning throttle, the 2.5-second run-status poll, the
// result poll) are children of the service and stop with it.
class ChatService : public QObject {
    Q_OBJECT
public:
    // The parts of one message a change touched: `text` the content,
    // `reasoning` the reasoning text, its rounds and thinking duration,
    // `steps` the tool and status steps and their progress sources,
    // `metadata` the rest of the metadata (suggestions, artifacts, receipts,
    // interrupt fields), `status` the status.
    enum class MessagePart : quint8 {
        text = 0x1,
        reasoning = 0x2,
        steps = 0x4,
        metadata = 0x8,
        status = 0x10,
    };
    Q_DECLARE_FLAGS(MessageParts, MessagePart)

    static constexpr int pageSize = 50;
    // Of a conversation that arrives with more messages than this, these
    // newest ones are read and shown first.
    static constexpr int firstScreenMessages = 100;
    static constexpr qint64 interruptExpiryMs = 3'600'000;
    static constexpr int runStatusIntervalMs = 2500;
    static constexpr int reasoningNotifyIntervalMs = 80;

    // Reads conversations through `client`.
    explicit ChatService(DioClient* client, QObject* parent = nullptr);
    ~ChatService() override;

    // The id of the conversation the stream last named; the sidebar reloads
    // its list when it changes. Created on first use, never disposed.
    static ConversationIdNotifier& newConversationNotifier();
    // Hears every chat surface's reply ending. Created on first use, never disposed.
    static ChatReplyNotifier& replyNotifier();
    // The entity refresh bus (process-wide; must outlive every chat service).
    static void setEntityRefreshTarget(ChatEntityRefreshTarget* target);
    // The desktop context sent with each turn, when its owner answers one.
    static void setDesktopContextProvider(std::function<std::optional<Json>()> provider);

    // --- State ---------------------------------------------------------------
    const QList<Message>& messages() const { return _messages; }
    // The first page of a conversation shown without messages loads (the
    // spinner's load); a reload behind messages on show does not count.
    bool isLoading() const { return _load.isLoading(); }
    bool isSending() const { return _isSending; }
    bool isStreaming() const { return _isStreaming; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& conversationId() const { return _conversationId; }
    const std::optional<QString>& conversationTitle() const { return _conversationTitle; }
    const std::optional<Json>& screenSnapshot() const { return _screenSnapshot; }
    const std::optional<SetupSessionContext>& setupSessionContext() const { return _setupSessionContext; }
    const QList<BoundArtifact>& openArtifacts() const { return _openArtifacts; }
    const std::optional<QString>& workflowStatus() const { return _workflowStatus; }
    const std::optional<QString>& streamingMessageId() const { return _streamingMessageId; }
    int currentPage() const { return _currentPage; }
    qint64 totalMessages() const { return _totalMessages; }
    bool hasMoreMessages() const { return _hasMoreMessages; }
    bool isLoadingOlder() const { return _isLoadingOlder; }
    const std::optional<QString>& pollingStatus() const { return _pollingStatus; }
    bool isResultPolling() const;
    bool isRunStatusPolling() const;
    bool isDisposed() const { return _isDisposed; }
    const std::optional<FailedSend>& lastFailedSend() const { return _lastFailedSend; }
    const QHash<QString, Json>& optimisticResolutions() const { return _optimisticResolutions; }
    // The artifacts that arrived new in the current turn (see artifactsArrived).
    const QList<BoundArtifact>& arrivedArtifacts() const { return _arrivedArtifacts; }
    const std::optional<ArtifactPreOpenSignal>& artifactPreOpen() const { return _artifactPreOpen; }

    // --- Lifecycle -------------------------------------------------------------
    void seedScreenSnapshot(std::optional<Json> snapshot);
    void initializeNewChat();
    void dispose();

    // --- Turns -----------------------------------------------------------------
    // True when the reply stream was opened. Refused (false, nothing changes)
    // for blank text without an uploaded attachment and while a turn runs.
    QCoro::Task<bool> sendMessage(QString text, ChatSendOptions options = {});
    QCoro::Task<bool> sendMessageStreamed(QString text, ChatSendOptions options = {});

    // --- Loading ---------------------------------------------------------------
    QCoro::Task<> initializeConversation(QString conversationId);
    QCoro::Task<> loadMessages(ChatLoadOptions options = {});
    // True only when an older page was added.
    QCoro::Task<bool> loadOlderMessages();

    // --- Interrupt replies -----------------------------------------------------
    QCoro::Task<bool> sendInterruptResponse(
        QString interruptId, QString action, InterruptResponseOptions options = {});
    QCoro::Task<bool> sendQuestionResponse(QString interruptId, QStringList selectedValues,
        std::optional<QString> freeText = std::nullopt, std::optional<bool> confirmed = std::nullopt);
    QCoro::Task<bool> refineProposal(QString interruptId, QString instructions);
    QCoro::Task<bool> finalizeStrategyDraft(QString interruptId, std::optional<QString> name = std::nullopt,
        std::optional<QString> narrative = std::nullopt);

    // --- Stop, edit, retry -----------------------------------------------------
    QCoro::Task<> stopGeneration();
    QCoro::Task<bool> editAndResume(QString messageId, QString newText);
    QCoro::Task<> retry();

    // --- Shared rules (also used by the transcript sources) -------------------
    static QList<Message> applyBroadcastOrdering(const QList<Message>& messages);
    static bool isBroadcastProgress(const Message& message);
    static bool isSynthesisAck(const Message& message);
    // "approve", "reject" or "mixed" for a multi-item decisions text.
    static std::optional<QString> multiItemOutcome(const QString& action);
    struct DerivedResolution {
        std::optional<QString> kind;
        std::optional<Json> payload;
    };
    static DerivedResolution deriveOptimisticResolution(
        const QString& action, const std::optional<QString>& payloadKind, const ChatResumeEvent* event);
    static QString domainFromUrl(const QString& url);

Q_SIGNALS:
    // Something in the state changed (coalesced).
    void changed();
    // The message list itself changed (messages added, removed, reordered or
    // replaced): every row is to be read again. Coalesced with changed() and
    // emitted just before it.
    void messagesReset();
    // Only these messages changed, in place, in these parts. Coalesced with
    // changed() and emitted just before it; never in the same turn as
    // messagesReset().
    void messagesChanged(const QHash<QString, ChatService::MessageParts>& changes);
    // The artifacts that arrived new in this turn; the chat view opens the
    // first one in the artifact panel.
    void artifactsArrived(const QList<BoundArtifact>& artifacts);
    // An artifact-making tool started; the panel shows its loading state.
    void artifactPreOpenRequested(const ArtifactPreOpenSignal& signal);
    // An "entity_changed" event (also passed to the entity refresh target).
    void entityChanged(const ChatEntityChangedSseEvent& event);

private:
    enum class StreamKind { turn, interruptReply };
    struct ResultPoll;

    // Posts `body` to the assistant's respond address `url` on a fresh turn
    // client and opens its reply stream. Touches nothing of the service after
    // its wait, so callers re-check their own guard afterwards.
    QCoro::Task<ChatHttpStreamOpen> openRespondStream(QUrl url, HttpHeaders headers, Json body);

    // notification: every change of a message records what it touched
    // (touchMessage) or that the list itself changed (touchList) before it
    // notifies; a notice without either only tells changed().
    void notifyListeners();
    void touchMessage(const QString& id, MessageParts parts);
    void touchList() { _listChanged = true; }
    void emitNotice();
    void notifyReasoningThrottled();
    void cancelReasoningNotifyThrottle();
    void setSending(bool value);
    void setStreaming(bool value);
    void setWorkflowStatus(std::optional<QString> value);
    void clearWorkflowStatus() { setWorkflowStatus(std::nullopt); }
    void setError(QString value);
    void clearError();

    // turn plumbing
    void resetTurnState();
    void supersedePendingInterrupts();
    Message buildPlaceholder(const QString& prefix, const QString& role, MessageDirection direction) const;
    // What a turn (a new message or an interrupt answer) adds to the one
    // start, stream opening and ending they share.
    struct TurnSteps {
        TurnSteps() = default;
        StreamKind kind = StreamKind::turn;
        // The request body, built once the headers are there.
        std::function<Json(const QUrl& url)> body = {};
        // Runs once the stream answered 200, before it is listened to.
        std::function<void()> opened = {};
        // Undoes what the turn added, when its send failed.
        std::function<void()> failed = {};
    };
    // Marks a turn as under way (sending, streaming, no error, the workflow
    // status) with fresh turn state; gives the turn's generation.
    quint64 startTurn(const QString& workflowStatus);
    // Opens the reply stream of `turn` and listens to it with `placeholderId`
    // as the reply. True when the stream opened. A failure that is the
    // turn's own (not a stop, a later turn or disposal) is undone, shown and
    // logged, and ends the turn.
    QCoro::Task<bool> openTurn(QString placeholderId, quint64 turn, TurnSteps steps);
    void listenToStream(ChatHttpStream* stream, const QString& placeholderId, StreamKind kind, quint64 turn);
    void finishStreaming();
    void removeEmptyPendingAiPlaceholders();
    void removeMessageById(const QString& id);
    void closeTurnTransport();

    // events
    void processStreamEvent(const ChatStreamEvent& event, const QString& placeholderId);
    void processStreamEvent(const Json& event, const QString& placeholderId);
    void handleMeta(const json::Reader& event);
    void handleEntityChanged(const Json& event);
    void handleFinalMessage(const Json& event, const QString& placeholderId);
    void handleSuggestedPrompts(const json::Reader& metadata, const QString& placeholderId);
    void handleInterrupt(const json::Reader& event, const Json& metadata, const QString& placeholderId);
    void handleStatusStep(const Json& metadata, const QString& placeholderId);
    void handleProgress(const Json& metadata);
    void handleThinking(const json::Reader& event, const Json& metadata, const QString& placeholderId);
    void handleToolExecution(const json::Reader& event, const Json& metadata, const QString& placeholderId);
    void handleToolProgress(const Json& metadata, const QString& placeholderId);
    void handleToolResult(const Json& event, const Json& metadata, const QString& placeholderId);
    void handleToken(const ChatStreamToken& token, const QString& placeholderId);
    void handleErrorEvent(const Json& metadata, const QString& placeholderId);
    void handleTextFallback(
        const json::Reader& event, const QString& placeholderId, const std::optional<QString>& kind);
    void captureArtifacts(const Json& event, const Json& metadata, const QString& placeholderId);
    void maybeEmitArtifactPreOpen(const Json& data, const Json& metadata);

    // the reply and its metadata
    qsizetype indexOfMessage(const QString& id) const;
    Message* replyById(const QString& id);
    void refreshConversationId(Message& message) const;
    Json& editMetadata(Message& message);

    // reasoning timeline
    Json& workingSegments(Message& reply);
    qint64 resolveRoundIndex(
        const QString& messageId, std::optional<qint64> eventRound, bool isTextChunk, bool stepSinceLast);
    static std::optional<qint64> roundIndexOf(const Json& metadata);
    bool consumeStepSinceLastReasoningChunk(const QString& messageId);
    // `text` is UTF-8, as the stream carries it.
    void appendReasoningChunk(const QString& messageId, std::string_view text, qint64 roundIndex,
        bool stepSinceLast, bool directConcat, bool segmentBoundary);
    void appendReasoningStep(const QString& messageId, const QString& wording, const QString& icon);
    void appendThinkingSegmentStep(const QString& messageId, qint64 roundIndex, Json step);
    void mergeToolResult(const QString& messageId, std::optional<qint64> durationMs,
        std::optional<QString> resultDigest, const QString& status, const QString& toolCallId);
    void attachProgressToStep(const QString& messageId, const QString& toolCallId, const Json& source);

    // loading
    void setNormalizedMessages(QList<Message> messages);
    QList<Message> processInterrupts(const QList<Message>& messages);
    QCoro::Task<> checkRunStatusAndRehydrate();
    QCoro::Task<std::optional<bool>> fetchRunStatus(QString conversationId);
    void startRunStatusPoll(const QString& conversationId);
    void stopRunStatusPoll();
    QCoro::Task<> runStatusTick(QString conversationId, quint64 pollGeneration);
    void startAsyncPolling(const Json& instruction);
    void stopPolling();
    QCoro::Task<> resultPollTick(quint64 pollGeneration);
    void resumeBroadcastPollingIfNeeded(const QList<Message>& received);

    // interrupt replies and stop
    bool refuseReply() const { return _isSending || _isStreaming; }
    QCoro::Task<bool> sendInterruptResponseToApi(QString command, QString interruptId, QString action,
        std::shared_ptr<const ChatResumeEvent> event, std::optional<QString> resumeAddress,
        std::optional<QString> operatorNote);
    void resolveOptimistically(
        const QString& interruptId, const QString& action, const ChatResumeEvent* event);
    QCoro::Task<> postStopRun(QString conversationId);

    // state
    QList<Message> _messages = {};
    bool _isSending = false;
    bool _isStreaming = false;
    std::optional<QString> _error = {};
    std::optional<QString> _conversationId = {};
    std::optional<QString> _conversationTitle = {};
    std::optional<Json> _screenSnapshot = {};
    std::optional<SetupSessionContext> _setupSessionContext = {};
    QList<BoundArtifact> _openArtifacts = {};
    std::optional<QString> _workflowStatus = {};
    std::optional<QString> _streamingMessageId = {};
    bool _stopRequested = false;
    int _currentPage = 1;
    qint64 _totalMessages = 0;
    bool _hasMoreMessages = false;
    bool _isLoadingOlder = false;
    bool _isReadingOlder = false; // the older messages of the first page
    std::optional<QString> _pollingStatus = {};
    bool _isDisposed = false;
    std::optional<FailedSend> _lastFailedSend = {};
    QHash<QString, Json> _optimisticResolutions;
    QList<BoundArtifact> _arrivedArtifacts = {};
    std::optional<ArtifactPreOpenSignal> _artifactPreOpen = {};

    // the turn in flight
    quint64 _turnGeneration = 0;
    QPointer<ChatHttpClient> _turnClient = {};
    QPointer<ChatHttpStream> _turnStream = {};
    ChatStreamReader _reader;
    QString _readerPlaceholderId = {};
    QSet<QString> _announcedArtifactIds;
    QSet<QString> _preOpenedFileNames;
    QSet<QString> _stepSinceLastReasoningChunk;
    QHash<QString, qint64> _currentRound;
    QSet<QString> _workingSegmentsReady; // replies whose timeline was taken up this turn
    QSet<QString> _loggedUnknownKinds;
    mutable qsizetype _replyIndexHint = -1;
    std::shared_ptr<Json> _editableMetadata = {}; // the metadata object this service alone holds

    // notification
    QTimer* _notifyTimer;
    QHash<QString, MessageParts> _touched; // since the last notice
    MessageParts* _lastTouched = nullptr; // the entry of _lastTouchedId in _touched
    QString _lastTouchedId = {};
    bool _listChanged = false;
    // The list as the last notice left it, to tell a change of its shape
    // that no caller recorded.
    qsizetype _noticedCount = 0;
    QString _noticedFirstId = {};
    QString _noticedLastId = {};
    QTimer* _reasoningTimer;
    bool _reasoningNotifyPending = false;

    // loading and polling
    DioClient* _client; // token refresh, the signed-in member
    ConversationService _conversations;
    // The conversation's loads: the newest one's ticket, and the loading
    // phase of the one that turned the spinner on. Their failures go to the
    // conversation's error, which sends and streams share.
    LoadOnly _load;
    LoadState::Ticket _spinnerLoad = 0;
    ChatHttpClient* _auxClient; // run status, stop, commit
    QTimer* _runStatusTimer;
    QString _runStatusConversationId = {};
    quint64 _runStatusGeneration = 0;
    std::unique_ptr<ResultPoll> _resultPoll;
    quint64 _resultPollGeneration = 0;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(ChatService::MessageParts)
