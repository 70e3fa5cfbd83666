#pragma once

#include "base/json.h"
#include "data/attachments/attachment.h"
#include "data/chat/conversation.h"
#include "features/chat/chat_services.h"
#include "features/chat/chat_view_model.h"
#include "ui/kit/load_faces.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ChatService;
class ChatServiceConversationDataSource;
class KitLabel;
class QStackedLayout;
class QVBoxLayout;
class TranscriptView;
class VoiceModePane;
struct BoundArtifact;
struct MessageRowContext;

// What a host gives the chat view. A host that shows another conversation
// makes a new view.
struct ChatViewInputs {
    std::optional<QString> conversationId; // none: a new chat
    std::optional<QString> initialQuery; // sent by the view itself once
    std::optional<QString> initialDraft; // put into the composer, not sent
    QList<Attachment> initialAttachments;
    std::optional<Json> initialScreenSnapshot; // the page the leader came from
    QList<ChatPreset> presets;
    std::optional<int> maxContentWidth;
};

// The full chat surface of one conversation with the assistant: its own
// ChatService, the transcript, the jump-to-bottom button, the loading, empty
// and error states, the prompt starters, and the binding of the shell's
// floating composer to this chat while the view is on screen. The rules of
// what shows and when the conversation is reloaded are its ChatViewModel's;
// the view binds its widgets to it.
//
// - It opens the conversation (or starts a new chat) and sends the initial
//   query by itself when one is due.
// - A failure while messages are shown (a failed turn, a failed edit) is a
//   bar with "Retry" over the transcript, which stays; only a chat without
//   messages shows the error state in its place.
// - A conversation the server no longer has ("session_not_found") shows a
//   not-found face that says so, with no "Retry".
class ChatView : public QWidget {
    Q_OBJECT
public:
    static constexpr int jumpDistance = ChatViewModel::jumpDistance;
    static constexpr int refreshNearBottom = ChatViewModel::refreshNearBottom;

    explicit ChatView(ChatViewInputs inputs, ChatServices services = {}, QWidget* parent = nullptr);
    ~ChatView() override;

    ChatService* chatService() const;
    TranscriptView* transcript() const { return _transcript; }
    const ChatViewInputs& inputs() const { return _inputs; }
    // The transcript column's width limit (none: the full width).
    void setMaxContentWidth(std::optional<int> width);

    ChatViewModel* viewModel() const { return _model; }
    // The face on show: loading (the skeleton), failed, empty or content
    // (the transcript).
    LoadFaces::Phase face() const;
    bool showsErrorBar() const;
    QString errorText() const;
    bool showsJumpButton() const { return _model->state().jumpWanted; }
    // The jump-to-bottom button: beside the transcript column when there is
    // room, else at the bottom right, moved up clear of any control under it.
    QWidget* jumpButton() const { return _jump; }
    bool showsWarning() const { return _model->state().warningShown; }
    bool showsPrompts() const;
    QStringList promptLabels() const;
    QDateTime lastRefresh() const { return _model->lastRefresh(); }

    // The send of the view's own entry points (the automatic first turn).
    void handleSendMessage(const QString& text, const QList<Attachment>& attachments,
        std::optional<Json> screenSnapshot = std::nullopt);
    // Reloads the conversation when the rules allow it; true when it did.
    bool refreshMessages();
    void handlePresetTap(const QString& prompt);
    // Sends the failed turn again (or reloads); a turn that goes out this
    // way leaves the composer, which kept its text when the send failed.
    void retry();
    // The accordions of the conversation's snapshot and setup facts.
    QWidget* snapshotCard() const { return _snapshotCard; }
    QWidget* setupCard() const { return _setupCard; }
    void jumpToBottom();
    // The application came back after `awaySeconds` away.
    void applicationResumed(qint64 awaySeconds);

    // The spoken conversation in the transcript's place. The floating
    // composer is let go meanwhile; leaving ends the conversation and takes
    // the composer back. Taking the view off the screen leaves too.
    void enterVoiceMode();
    void leaveVoiceMode();
    bool inVoiceMode() const { return _voice != nullptr; }
    VoiceModePane* voicePane() const { return _voice; }

Q_SIGNALS:
    // The conversation's id became known or changed.
    void conversationIdChanged(const QString& id);
    void voiceModeChanged(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> retryTurn();
    void syncContextCards();
    void buildWidgets();
    void start();
    QCoro::Task<> initializeChat();
    QCoro::Task<> doSend(QString text, QList<Attachment> attachments, std::optional<Json> screenSnapshot);
    QCoro::Task<> doLoadOlder();
    void applyAutoSend(bool newChat);
    void attachSession();
    void detachSession();
    void onChatChanged();
    void onScrolled(int offset, int maxOffset);
    void onArtifactsArrived(const QList<BoundArtifact>& artifacts);
    void onSessionChanged();
    void render();
    void placeOverlays();
    QList<QRect> transcriptControls() const;
    void rebuildPrompts();
    void updateBottomPadding();

    ChatViewInputs _inputs;
    ChatServices _services;
    QPointer<ChatService> _chat;
    ChatServiceConversationDataSource* _source = nullptr;
    ChatViewModel* _model = nullptr;
    std::shared_ptr<MessageRowContext> _rowContext;

    QStackedLayout* _modes = nullptr;
    QWidget* _chatPage = nullptr;
    VoiceModePane* _voice = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _warning = nullptr;
    // The page snapshot and setup facts the conversation started from.
    QVBoxLayout* _contextBox = nullptr;
    QWidget* _snapshotCard = nullptr;
    QWidget* _setupCard = nullptr;
    std::optional<Json> _shownSnapshot;
    std::optional<SetupSessionContext> _shownSetup;
    QWidget* _errorBar = nullptr;
    KitLabel* _errorBarText = nullptr;
    QWidget* _area = nullptr;
    LoadFaces* _faces = nullptr;
    TranscriptView* _transcript = nullptr;
    QWidget* _jump = nullptr;
    QWidget* _prompts = nullptr;
    QVBoxLayout* _promptsColumn = nullptr;
    QStringList _promptLabels;

    bool _started = false;
    bool _deactivated = false;
    bool _sessionListening = false;
    // The view's own ask for the page above; the service says whether it
    // loads one on any other ask.
    LoadOnly _older;
    bool _notFoundFace = false; // the error face says the conversation is gone
    QMetaObject::Connection _sessionConnection;
};
