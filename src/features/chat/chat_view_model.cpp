#include "features/chat/chat_view_model.h"

#include "base/async.h"
#include "data/chat/chat_service.h"
#include "workspace/floating_composer_session.h"

#include <QTimer>

ChatViewModel::ChatViewModel(ChatService* chat, std::optional<QString> conversationId,
    QList<ChatPreset> presets, ChatServices services, QObject* parent)
    : StateViewModel(parent)
    , _chat(chat)
    , _conversationId(std::move(conversationId))
    , _presets(std::move(presets))
    , _services(std::move(services))
    , _refreshTimer(new QTimer(this))
    , _appStateSince(QDateTime::currentDateTime())
    , _lastRefresh(QDate(2000, 1, 1), QTime(0, 0))
{
    _refreshTimer->setInterval(_services.refreshIntervalMs);
    connect(_refreshTimer, &QTimer::timeout, this, &ChatViewModel::refreshTick);
    if (_chat)
        connect(_chat, &ChatService::changed, this, &ChatViewModel::onChatChanged);
    recompute();
}

void ChatViewModel::setScrollPosition(int offset, int maxOffset)
{
    _scrollOffset = offset;
    _maxScrollOffset = maxOffset;
    update(&ChatViewState::jumpWanted, maxOffset > 0 && offset < maxOffset - jumpDistance);
}

void ChatViewModel::setOnScreen(bool onScreen)
{
    _onScreen = onScreen;
}

void ChatViewModel::setAppState(AppLifecycleState state)
{
    _appState = state;
}

void ChatViewModel::appStateChanged(AppLifecycleState state, const QDateTime& at)
{
    _appState = state;
    if (state == AppLifecycleState::resumed)
        applicationResumed(_appStateSince.secsTo(at));
    if (state == AppLifecycleState::resumed || state == AppLifecycleState::paused
        || state == AppLifecycleState::hidden)
        _appStateSince = at;
}

void ChatViewModel::composerChanged()
{
    const bool hasText = !_services.composer().draft().trimmed().isEmpty();
    _hasDraft = hasText;
    if (hasText)
        _warningVisible = false;
    recompute();
}

void ChatViewModel::beginNewChat(bool withDraft)
{
    if (withDraft)
        _hasDraft = true;
    recompute();
}

void ChatViewModel::retireWarning()
{
    if (!_warningVisible)
        return;
    _warningVisible = false;
    recompute();
}

void ChatViewModel::markRefreshed()
{
    _lastRefresh = QDateTime::currentDateTime();
}

// --- Reloads ---------------------------------------------------------------------

void ChatViewModel::startRefreshLoop()
{
    if (!_conversationId)
        return;
    _refreshTimer->start();
}

void ChatViewModel::refreshTick()
{
    if (_onScreen && _appState == AppLifecycleState::resumed)
        refreshMessages();
}

bool ChatViewModel::refreshMessages()
{
    if (!_chat || _chat->isStreaming() || _chat->isSending() || _chat->isLoading())
        return false;
    if (_chat->pollingStatus() || !_chat->conversationId())
        return false;
    if (_lastRefresh.msecsTo(QDateTime::currentDateTime()) < _services.minRefreshGapMs)
        return false;
    if (_maxScrollOffset > 0 && _maxScrollOffset - _scrollOffset > refreshNearBottom)
        return false;
    runDetached(doRefresh());
    return true;
}

QCoro::Task<> ChatViewModel::doRefresh()
{
    QPointer<ChatViewModel> guard(this);
    QPointer<ChatService> chat = _chat;
    _lastRefresh = QDateTime::currentDateTime();
    const qsizetype before = chat->messages().size();
    const ChatLoadOptions options;
    co_await chat->loadMessages(options);
    if (!guard || !chat)
        co_return;
    if (chat->messages().size() > before)
        Q_EMIT scrollToBottomRequested();
}

void ChatViewModel::applicationResumed(qint64 awaySeconds)
{
    if (awaySeconds > resumeReloadSeconds)
        refreshMessages();
}

QString chatErrorText(const QString& error)
{
    return error == QLatin1String("session_not_found")
        ? QStringLiteral("This conversation is no longer available.")
        : error;
}

// --- State -----------------------------------------------------------------------

void ChatViewModel::onChatChanged()
{
    if (!_chat)
        return;
    const std::optional<QString>& polling = _chat->pollingStatus();
    const bool pollingStarted = polling && !_lastPolling;
    _lastPolling = polling;
    if (pollingStarted)
        Q_EMIT scrollToBottomRequested();
    if (_chat && _chat->conversationId() && _chat->conversationId() != _knownConversationId) {
        _knownConversationId = _chat->conversationId();
        Q_EMIT conversationIdChanged(*_knownConversationId);
    }
    recompute();
}

void ChatViewModel::recompute()
{
    if (!_chat)
        return;
    ChatViewState next = _state;
    const bool hasMessages = !_chat->messages().isEmpty();
    const std::optional<QString>& error = _chat->error();
    LoadOnly load;
    if (hasMessages)
        load.set({});
    else if (_chat->isLoading())
        load.begin();
    else if (error)
        load.fail(chatErrorText(*error));
    else
        load.set({});
    next.load = load;
    next.empty = !hasMessages;
    next.error = error;
    next.errorBar = error.has_value() && hasMessages;
    next.warningShown = _warningVisible && !hasMessages;
    // An opened conversation with messages retires the caution for good.
    if (_warningVisible && hasMessages && _conversationId)
        _warningVisible = false;
    next.prompts = collectPrompts();
    next.promptsAsCards = !next.prompts.isEmpty() && !hasMessages;
    if (next == _state)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

QList<ChatPrompt> ChatViewModel::collectPrompts() const
{
    const QList<Message>& messages = _chat->messages();
    const bool busy = _chat->isStreaming() || _chat->isSending() || _chat->isLoading();
    const bool composerOwns = _services.composer().chatService() == _chat;
    QList<ChatPrompt> prompts;
    const auto presets = [&] {
        for (qsizetype i = 0; i < std::min<qsizetype>(3, _presets.size()); ++i)
            prompts.append({ _presets.at(i).label, _presets.at(i).prompt });
    };
    try {
        const bool lastPending = !messages.isEmpty() && messages.last().isPendingInterrupt();
        if (_presets.isEmpty() || _hasDraft || lastPending || busy || composerOwns)
            return {};
        if (messages.isEmpty()) {
            presets();
            return prompts;
        }
        const Message& last = messages.last();
        const QStringList suggested
            = last.role() == QLatin1String("assistant") ? last.suggestedPrompts() : QStringList();
        if (suggested.isEmpty()) {
            presets();
            return prompts;
        }
        for (const QString& text : suggested)
            prompts.append({ text, text });
        return prompts;
    } catch (const std::exception&) {
        // A last message whose metadata cannot be read gets no chips.
        return {};
    }
}
