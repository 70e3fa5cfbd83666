#pragma once

#include "data/attachments/attachment.h"
#include "data/chat_payloads/literal_send_binding.h"
#include "data/chat_payloads/pending_action_snapshot.h"
#include "ui/composer/composer_texts.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AttachmentStagingController;
class ChatService;
class Composer;
class FloatingComposerMetrics;
class FloatingComposerSession;
class LiveSuggestionStrip;
class QHBoxLayout;

// What the floating composer uses besides its widgets. A default value uses
// the application's shared services; tests replace single members.
struct FloatingComposerHostServices {
    FloatingComposerSession* session = nullptr; // null: AppState::composerSession()
    FloatingComposerMetrics* metrics = nullptr; // null: FloatingComposerMetrics::instance()
    AttachmentStagingController* staging = nullptr; // null: the application's staging list
    // The route path in view (without its query); unset: the app router's.
    std::function<QString()> currentPath;
    // Unset: the installed one (ComposerRequests).
    std::function<QCoro::Task<>(LiteralSendBinding binding, QString text)> literalSend;
    // Unset: the installed ones (ComposerRequests).
    std::function<QCoro::Task<PendingActionSnapshot>(QString threadId, QString platform,
        std::optional<QString> platformAccountId, std::optional<QString> guidance)>
        draftForThread;
    std::function<QCoro::Task<PendingActionSnapshot>(QString actionId, std::optional<QString> guidance)>
        regenerateDraft;
    // The artifact the side panel shows for the bound conversation: (id,
    // fingerprint). Unset: the panel's open artifact when it belongs to the
    // conversation, without a fingerprint.
    std::function<std::optional<std::pair<QString, std::optional<QString>>>(const std::optional<QString>&)>
        activeArtifact;
    // Unset: the window's width class.
    std::optional<bool> wide;
};

// The composer of the shell: the shared input of every page whose route
// allows it, on the application's one composer session. A bound chat view
// gets the turns (with its suggestion chips and its stop control), a
// direct-message thread gets the leader's own text or the guidance for a
// drafted reply, and with nothing bound the text opens a new conversation
// through `onUnboundSend`. It publishes its height so that pages keep clear
// of it, and keeps its field and the session's draft in step.
//
// A send the engine refuses or that fails keeps the text and the staged
// files; a message sent as the leader declines the draft it replaces only
// once the send went through.
class FloatingComposerHost : public QWidget {
    Q_OBJECT
public:
    // True when the text was taken (a new conversation opened).
    using UnboundSend
        = std::function<bool(const QString& text, const std::optional<QList<Attachment>>& attachments)>;

    explicit FloatingComposerHost(
        UnboundSend onUnboundSend, FloatingComposerHostServices services = {}, QWidget* parent = nullptr);
    ~FloatingComposerHost() override;

    // The application's staging list of the floating composer.
    static AttachmentStagingController& applicationStaging();

    Composer* composer() const { return _composer; }
    LiveSuggestionStrip* suggestions() const { return _suggestions; }
    FloatingComposerSession& session() const;
    // Whether the route in view shows the composer (and no modal is open).
    bool showsSurface() const;
    // Over the page (narrow windows): the fade strip shows above the card,
    // and clicks on the strip reach the page under it.
    void setOverlaid(bool overlaid);
    bool isOverlaid() const { return _overlaid; }
    // The home-style bar lies edge to edge along the bottom; the desktop
    // bar and the status row sit in a centred column.
    bool isDocked() const { return _docked; }
    bool isDrafting() const { return _drafting; }
    AiStatusRowState aiStatus() const;

    // The send of the bar (also the entry point of tests).
    QCoro::Task<bool> handleComposerSend(QString text, std::optional<QList<Attachment>> attachments);
    QCoro::Task<> handleModeChange(ComposerMode mode);
    void handleSuggestionTap(const QString& prompt);
    // Re-reads the route, the session and the bound chat.
    void sync();

Q_SIGNALS:
    // The shown surface's height, or 0 while the host shows nothing (it
    // then wants no room), announced only when it differs from the last one
    // announced or from the host's own height.
    void surfaceHeightChanged(int height);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<bool> dispatchComposerCall(
        std::optional<QList<Attachment>> attachments, std::optional<QString> text);
    void clearInputAfterSuccess();
    void onSessionChanged();
    void watchChat(ChatService* chat);
    void reportHeight();
    void announceHeight();
    void applyDocking();
    void applyMask();
    // Places the fade strip above the card while the host is over the page.
    void placeFade();
    ComposerCapabilities::Ptr effectiveCapabilities() const;
    bool wide() const;

    UnboundSend _onUnboundSend;
    FloatingComposerHostServices _services;
    QWidget* _surface = nullptr;
    QWidget* _fadeRoom = nullptr;
    QPointer<QWidget> _fade;
    QHBoxLayout* _centre = nullptr;
    QWidget* _inner = nullptr;
    LiveSuggestionStrip* _suggestions = nullptr;
    Composer* _composer = nullptr;
    QPointer<ChatService> _chat;
    QMetaObject::Connection _chatWatch;
    // The chat's sending and streaming flags as last given to the composer.
    std::pair<bool, bool> _chatState { false, false };
    std::optional<QString> _lastPath;
    bool _linked = false;
    bool _drafting = false;
    bool _overlaid = false;
    bool _docked = false;
    bool _heightQueued = false;
    std::optional<int> _reportedHeight;
};
