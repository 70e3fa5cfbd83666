#include "workspace/floating_composer_session.h"

#include "data/chat/chat_service.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "workspace/floating_composer_policy.h"

FloatingComposerSession::FloatingComposerSession(QObject* parent)
    : QObject(parent)
    , _notifier(this, [this] { Q_EMIT changed(); })
{ }

FloatingComposerSession::~FloatingComposerSession()
{
    _notifier.dispose();
    disconnect(_serviceWatch);
}

ChatService* FloatingComposerSession::chatService() const
{
    return static_cast<ChatService*>(_chatService.data());
}

PendingActionsForThreadService* FloatingComposerSession::pendingActionsService() const
{
    return static_cast<PendingActionsForThreadService*>(_pendingActionsService.data());
}

bool FloatingComposerSession::isUnbound() const
{
    return !_chatService && !_conversationId && !_onPickFromLibrary
        && _capabilities == ComposerCapabilities::aiOnly();
}

void FloatingComposerSession::watchService(ChatService* service)
{
    disconnect(_serviceWatch);
    _serviceWatch = {};
    _chatService = service;
    if (!service)
        return;
    // The picker and the id belong to the view that owns the service; they
    // must not outlive it.
    // The connection is replaced whenever another service is bound, so it
    // always names the bound one.
    _serviceWatch = connect(service, &QObject::destroyed, this, [this] { forceDetach(); });
}

void FloatingComposerSession::attach(
    ChatService* service, std::optional<QString> conversationId, PickFromLibrary onPickFromLibrary)
{
    if (service == chatService() && conversationId == _conversationId
        && onPickFromLibrary == _onPickFromLibrary)
        return;
    watchService(service);
    _conversationId = std::move(conversationId);
    _onPickFromLibrary = std::move(onPickFromLibrary);
    _notifier.notify();
}

void FloatingComposerSession::detach(const ChatService* service)
{
    if (service && service == chatService())
        forceDetach();
}

void FloatingComposerSession::detach(const ComposerCapabilities::Ptr& capabilities)
{
    if (capabilities && capabilities == _capabilities)
        forceDetach();
}

void FloatingComposerSession::clearBindings()
{
    watchService(nullptr);
    _conversationId.reset();
    _onPickFromLibrary.reset();
    _capabilities = ComposerCapabilities::aiOnly();
    _mode = ComposerMode::youPlusAiRefine;
    _activePaId.reset();
    _pendingActionsService.clear();
}

void FloatingComposerSession::forceDetach()
{
    if (isUnbound())
        return;
    clearBindings();
    _notifier.notify();
}

void FloatingComposerSession::setDraft(const QString& text)
{
    if (text == _draft)
        return;
    _draft = text;
    _notifier.notify();
}

void FloatingComposerSession::holdBack(QObject* holder)
{
    if (!holder || _heldBy == holder)
        return;
    disconnect(_heldWatch);
    _heldBy = holder;
    _heldWatch = connect(holder, &QObject::destroyed, this, [this] { _notifier.notify(); });
    _notifier.notify();
}

void FloatingComposerSession::release(const QObject* holder)
{
    if (!holder || _heldBy != holder)
        return;
    disconnect(_heldWatch);
    _heldBy = nullptr;
    _notifier.notify();
}

void FloatingComposerSession::clearDraft()
{
    _prefillText.reset();
    _prefillRoute.reset();
    if (_draft.isEmpty())
        return;
    _draft.clear();
    _notifier.notify();
}

void FloatingComposerSession::focus(std::optional<QString> seed)
{
    if (seed && _elsewhere && _routeSource
        && policyForRoute(_routeSource()) != FloatingComposerPolicy::always) {
        // No composer on this page: the seed would wait out of sight.
        const auto opener = _elsewhere;
        opener(*seed);
        return;
    }
    if (seed)
        prefill(*seed);
    ++_focusRequests;
    if (!_disposed)
        Q_EMIT focusRequestsChanged(_focusRequests);
}

void FloatingComposerSession::prefill(const QString& text)
{
    setDraft(text);
    _prefillText.reset();
    _prefillRoute.reset();
    if (!_routeSource)
        return;
    _prefillText = text;
    _prefillRoute = _routeSource();
}

void FloatingComposerSession::followRoute(const QString& path)
{
    if (!_prefillRoute || *_prefillRoute == path)
        return;
    const bool untouched = _prefillText && *_prefillText == _draft;
    _prefillText.reset();
    _prefillRoute.reset();
    if (untouched)
        clearDraft();
}

void FloatingComposerSession::declareCapabilities(ComposerCapabilities::Ptr capabilities)
{
    if (!capabilities)
        capabilities = ComposerCapabilities::aiOnly();
    if (capabilities == _capabilities)
        return;
    _capabilities = std::move(capabilities);
    _mode = _capabilities->defaultMode();
    _notifier.notify();
}

void FloatingComposerSession::resetCapabilities()
{
    if (_capabilities == ComposerCapabilities::aiOnly() && !_activePaId && !_pendingActionsService)
        return;
    _capabilities = ComposerCapabilities::aiOnly();
    _mode = ComposerMode::youPlusAiRefine;
    _activePaId.reset();
    _pendingActionsService.clear();
    _notifier.notify();
}

void FloatingComposerSession::setMode(ComposerMode mode)
{
    if (mode == _mode)
        return;
    const bool hasBinding = _capabilities->literalBinding().has_value();
    if (mode == ComposerMode::you && !hasBinding)
        throw ComposerStateError("Cannot switch to You mode without a LiteralSendBinding");
    if (mode == ComposerMode::aiRegen && !hasBinding)
        throw ComposerStateError("Cannot switch to AI Regen mode without a reply binding");
    _mode = mode;
    _notifier.notify();
}

void FloatingComposerSession::bindActivePa(std::optional<QString> id)
{
    if (id == _activePaId)
        return;
    _activePaId = std::move(id);
    _notifier.notify();
}

void FloatingComposerSession::bindPendingActionsService(PendingActionsForThreadService* service)
{
    if (service == pendingActionsService())
        return;
    _pendingActionsService = service;
    _notifier.notify();
}

void FloatingComposerSession::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _notifier.dispose();
    disconnect(this, &FloatingComposerSession::changed, nullptr, nullptr);
    disconnect(this, &FloatingComposerSession::focusRequestsChanged, nullptr, nullptr);
}
