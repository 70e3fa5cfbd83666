#pragma once

#include "data/chat_payloads/literal_send_binding.h"
#include "workspace/composer_capabilities.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class FloatingComposerSession;
class PendingActionsForThreadService;
struct RouteState;

// "/messaging/:conversationId": which thread, as the inbox opens it.
struct MessageThreadRoute {
    QString conversationId; // WhatsApp: the contact's phone number
    QString platform = QStringLiteral("facebook");
    QString pageId; // "self" for WhatsApp
    std::optional<QString> recipientId;
    std::optional<QString> igAccountId;
    std::optional<QString> name;

    static MessageThreadRoute fromRoute(const RouteState& state);
};

namespace message_thread {

// The platform word of the thread's drafted replies: "WHATSAPP",
// "INSTAGRAM-DM", "FACEBOOK-MESSENGER" (also for "messenger"), compared in
// lower case; any other word in upper case.
QString canonicalPlatform(const QString& platform);
// "WhatsApp", "Instagram DM" or "Messenger", compared exactly.
QString channelLabel(const QString& platform);
// The header's title: the name, else "Conversation".
QString title(const MessageThreadRoute& route);
// The room under the transcript's last row: 124 on expanded windows;
// narrower, the floating composer's height plus 40 (124 while it has not
// been measured).
int bottomPadding(bool expanded, double composerHeight);

// Where the leader's own text may go, once the thread has loaded: WhatsApp
// to the thread's phone; Instagram and Messenger only to a recipient the
// route names that is also among the loaded thread's senders (never one the
// route alone names). Nothing when a target id is missing, the thread has
// not loaded or the recipient is not in it.
std::optional<LiteralSendBinding> bindingFor(const MessageThreadRoute& route, bool loaded,
    const QSet<QString>& participants, std::function<void(const QString&)> onSent);

} // namespace message_thread

// Ties the shell's composer to one thread: declares a literal-send binding,
// keeps the thread's drafts service bound with it, makes the first pending
// draft the composer's active one, and fades that draft while the leader
// types an own reply (600 ms after the last change of the composer).
//
// The shell resets the composer after route changes; while the thread is on
// top its capabilities and drafts service are declared again together
// (queued to the next turn). detach() gives the composer back unless another
// screen declared its own since.
class ThreadComposerController : public QObject {
    Q_OBJECT
public:
    static constexpr int takeoverMs = 600;

    // Neither is owned. `setDimmed` fades (true) or restores the pending drafts.
    ThreadComposerController(FloatingComposerSession* session, PendingActionsForThreadService* pending,
        std::function<void(bool)> setDimmed, QObject* parent = nullptr);
    ~ThreadComposerController() override;

    // Declares the binding (once; later calls with a binding do nothing).
    void bind(LiteralSendBinding binding);
    bool isBound() const { return _capabilities != nullptr; }
    const ComposerCapabilities::Ptr& capabilities() const { return _capabilities; }
    // Whether the thread is the screen on top: re-claiming and the
    // take-over only apply while it is.
    void setOnTop(bool onTop);
    bool isDimmed() const { return _dimmed; }
    QTimer* takeoverTimer() { return &_takeover; }
    void detach();

private:
    void syncActivePa();
    void onSessionChanged();
    void reclaim();

    QPointer<FloatingComposerSession> _session;
    QPointer<PendingActionsForThreadService> _pending;
    std::function<void(bool)> _setDimmed;
    ComposerCapabilities::Ptr _capabilities;
    QTimer _takeover;
    bool _takingOver = false;
    bool _dimmed = false;
    bool _onTop = true;
    bool _reclaimQueued = false;
    bool _detached = false;
};
