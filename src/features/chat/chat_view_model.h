#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/chat/chat_services.h"
#include "platform/window_manager.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ChatService;
class QTimer;

// A prompt starter: shown while a chat is empty (and as chips after), tapped
// into the composer as a draft.
struct ChatPreset {
    QString id;
    QString label;
    QString prompt;
};

// The chat's error as a person reads it: the code for a conversation the
// server no longer has is not a sentence.
QString chatErrorText(const QString& error);

// One prompt offered under the transcript: its label and what it puts into
// the composer.
struct ChatPrompt {
    QString label;
    QString prompt;

    bool operator==(const ChatPrompt&) const = default;
};

// What the chat page shows.
struct ChatViewState {
    // The conversation's load as the page shows it: loading while a chat
    // without messages loads, failed (with chatErrorText) when such a chat
    // has an error, else loaded. It holds a value once messages show: the
    // transcript then stays over a reload or an error.
    LoadState load;
    // No messages: the empty state once loaded.
    bool empty = true;
    // The chat's error, and whether it shows as a bar over the messages.
    std::optional<QString> error;
    bool errorBar = false;
    // The caution above a chat without messages, until it is retired.
    bool warningShown = false;
    // The reader is far enough up for the jump-to-bottom button (shown with
    // the transcript only).
    bool jumpWanted = false;
    // The prompts under the transcript, and whether they show as the cards
    // of an empty chat (else as chips).
    QList<ChatPrompt> prompts;
    bool promptsAsCards = false;

    bool operator==(const ChatViewState&) const = default;
};

// The rules of one chat page, without its widgets: which face shows, when the
// conversation is reloaded, which prompts are offered and when the caution
// retires. It reads the page's chat engine and composer session and is told
// the scroll position, whether the page is on screen and the application's
// state. Emits changed() after every change of state().
//
// - Every refresh interval (30 s), while the page is on screen and the
//   application in front, it reloads the conversation when the reader is
//   near the end and the chat is idle (not loading, sending, streaming or
//   polling), at most every minimum gap (10 s) after a load or a send. A
//   return to the application after more than 30 s away reloads too.
// - Prompts: none while a draft is typed, the chat is busy, the last message
//   waits for a decision or the composer is bound to this chat; else the
//   last reply's suggested prompts, or the first three presets.
class ChatViewModel : public StateViewModel<ChatViewState> {
    Q_OBJECT
public:
    static constexpr int jumpDistance = 200;
    static constexpr int refreshNearBottom = 200;
    static constexpr int resumeReloadSeconds = 30;

    // `chat` is the page's engine (not owned); `services` gives the composer
    // session and the timings.
    ChatViewModel(ChatService* chat, std::optional<QString> conversationId, QList<ChatPreset> presets,
        ChatServices services, QObject* parent = nullptr);

    // --- What the page tells ---------------------------------------------------
    // The transcript's scroll offset and its largest value.
    void setScrollPosition(int offset, int maxOffset);
    void setOnScreen(bool onScreen);
    void setAppState(AppLifecycleState state);
    // The application's state changed at `at`: a return after more than 30 s
    // away (since the last return, pause or hide) reloads.
    void appStateChanged(AppLifecycleState state, const QDateTime& at);
    // The composer's draft or the chat it is bound to may have changed.
    void composerChanged();
    // A new chat was started, with a draft put into the composer or not.
    void beginNewChat(bool withDraft);
    // A turn was sent (or the caution was retired elsewhere): the caution goes.
    void retireWarning();
    // The caution has not been retired yet.
    bool warningPending() const { return _warningVisible; }
    // The conversation was just loaded or a turn sent: the next reload waits
    // the minimum gap.
    void markRefreshed();

    // --- Reloads ---------------------------------------------------------------
    // Reloads every refresh interval from now on (an opened conversation only).
    void startRefreshLoop();
    // What the refresh timer does: reloads when on screen, in front and the
    // rules allow it.
    void refreshTick();
    // Reloads the conversation when the rules allow it; true when it did.
    bool refreshMessages();
    void applicationResumed(qint64 awaySeconds);
    QDateTime lastRefresh() const { return _lastRefresh; }
    QTimer* refreshTimer() const { return _refreshTimer; }

Q_SIGNALS:
    // The page should show the newest message: a reload brought new ones, or
    // a background check started.
    void scrollToBottomRequested();
    // The conversation's id became known or changed.
    void conversationIdChanged(const QString& id);

private:
    void onChatChanged();
    void recompute();
    QList<ChatPrompt> collectPrompts() const;
    QCoro::Task<> doRefresh();

    QPointer<ChatService> _chat;
    std::optional<QString> _conversationId;
    QList<ChatPreset> _presets;
    ChatServices _services;
    QTimer* _refreshTimer;

    int _scrollOffset = 0;
    int _maxScrollOffset = 0;
    bool _onScreen = false;
    AppLifecycleState _appState = AppLifecycleState::resumed;
    QDateTime _appStateSince;
    bool _warningVisible = true;
    bool _hasDraft = false;
    std::optional<QString> _lastPolling;
    std::optional<QString> _knownConversationId;
    QDateTime _lastRefresh;
};
