#pragma once

#include "workspace/composer_capabilities.h"
#include "workspace/composer_mode.h"
#include "workspace/frame_safe_notifier.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ChatService;
class PendingActionsForThreadService;

// A mode switch the current capabilities do not allow: a programming error
// (the mode control is only shown when the capabilities carry a binding).
class ComposerStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The state behind the one composer that floats at the bottom of the shell
// and is shared by every page that talks to the assistant: what it is bound
// to, its draft, its mode, what the current screen allows, and requests for
// focus. The application root makes one for the whole process.
//
// changed() follows every change below, never inside a frame: a change
// while widgets are built, laid out or painted is announced once after the
// frame (FrameSafeNotifier). focusRequestsChanged() is announced at once.
// Nothing is announced after dispose(). User-interface thread only.
class FloatingComposerSession : public QObject {
    Q_OBJECT
public:
    // Opens the bound chat view's document picker. Recognised by the object:
    // a chat view passes the same one every time it attaches.
    using PickFromLibrary = std::shared_ptr<const std::function<void()>>;

    explicit FloatingComposerSession(QObject* parent = nullptr);
    ~FloatingComposerSession() override;

    // The chat engine that receives the composer's turns; null sends the
    // text to a new conversation through the shell. A bound service that is
    // destroyed unbinds the session (as detach() with it would).
    ChatService* chatService() const;
    const std::optional<QString>& conversationId() const { return _conversationId; }
    const PickFromLibrary& onPickFromLibrary() const { return _onPickFromLibrary; }
    const QString& draft() const { return _draft; }
    const ComposerCapabilities::Ptr& capabilities() const { return _capabilities; }
    ComposerMode mode() const { return _mode; }
    const std::optional<QString>& activePaId() const { return _activePaId; }
    PendingActionsForThreadService* pendingActionsService() const;
    int focusRequests() const { return _focusRequests; }
    bool isDisposed() const { return _disposed; }
    // A screen that shows its own input where the composer would be (the
    // chat's voice mode) holds the composer back while it does; the hold
    // ends with release() or when the holder is destroyed.
    void holdBack(QObject* holder);
    void release(const QObject* holder);
    bool isHeldBack() const { return !_heldBy.isNull(); }

    // Binds the composer to a chat view. Nothing happens when the same
    // service, id and picker are bound already. Capabilities, mode and draft
    // stay.
    void attach(ChatService* service, std::optional<QString> conversationId,
        PickFromLibrary onPickFromLibrary = nullptr);
    // Unbinds when `service` is the bound chat service (a chat view leaving
    // the screen); otherwise nothing, so a view that returns late does not
    // take the composer from a view that bound it since.
    void detach(const ChatService* service);
    // Unbinds when `capabilities` is the very object currently declared (a
    // thread page closing), also dropping a chat binding.
    void detach(const ComposerCapabilities::Ptr& capabilities);
    // Drops every binding and resets capabilities and mode; the draft stays.
    void forceDetach();

    void setDraft(const QString& text);
    void clearDraft();
    // Replaces the draft with `seed` when given (as a prefill), then asks
    // for focus. Where the route in view shows no composer, a seed goes to
    // the opener of setElsewhere() instead (the application's opens a new
    // conversation with it as the draft), so that the action visibly does
    // what it says; without an opener it stays a prefill here.
    void focus(std::optional<QString> seed = std::nullopt);

    // A draft the application wrote for the person (an action's seed, a
    // suggested prompt, a hand-off's draft) rather than one they typed. It
    // belongs to the route in view when it was made: followRoute() to
    // another route drops it while it is still the text as written. An
    // edited prefill is the person's own draft and stays.
    void prefill(const QString& text);
    const std::optional<QString>& prefillRoute() const { return _prefillRoute; }
    // The route path in view (without its query) is now `path`; the host
    // calls it on every route change.
    void followRoute(const QString& path);
    // The route path in view, read when a prefill is made and by focus().
    // Unset: no route is known, so a prefill is a plain draft and every
    // route counts as showing the composer.
    void setRouteSource(std::function<QString()> source) { _routeSource = std::move(source); }
    void setElsewhere(std::function<void(const QString& seed)> opener) { _elsewhere = std::move(opener); }

    // Stores the screen's capabilities and switches to their default mode,
    // unless they are the ones declared already.
    void declareCapabilities(ComposerCapabilities::Ptr capabilities);
    // Back to aiOnly, youPlusAiRefine and no pending-action binding; the chat
    // binding and the draft stay. The host calls it after route changes.
    void resetCapabilities();
    // Throws ComposerStateError for `you` or `aiRegen` without a literal
    // binding in the current capabilities.
    void setMode(ComposerMode mode);
    void bindActivePa(std::optional<QString> id);
    void bindPendingActionsService(PendingActionsForThreadService* service);

    // No more announcements; listeners are disconnected.
    void dispose();

Q_SIGNALS:
    void changed();
    void focusRequestsChanged(int focusRequests);

private:
    bool isUnbound() const;
    void clearBindings();
    void watchService(ChatService* service);

    FrameSafeNotifier _notifier;
    QPointer<QObject> _chatService; // a ChatService
    QMetaObject::Connection _serviceWatch;
    std::optional<QString> _conversationId;
    PickFromLibrary _onPickFromLibrary;
    QString _draft;
    // The untouched prefill's text and route while one is in the draft.
    std::optional<QString> _prefillText;
    std::optional<QString> _prefillRoute;
    std::function<QString()> _routeSource;
    std::function<void(const QString&)> _elsewhere;
    ComposerCapabilities::Ptr _capabilities = ComposerCapabilities::aiOnly();
    ComposerMode _mode = ComposerMode::youPlusAiRefine;
    std::optional<QString> _activePaId;
    QPointer<QObject> _pendingActionsService; // a PendingActionsForThreadService
    int _focusRequests = 0;
    QPointer<QObject> _heldBy;
    QMetaObject::Connection _heldWatch;
    bool _disposed = false;
};
