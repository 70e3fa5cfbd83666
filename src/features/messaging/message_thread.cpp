#include "features/messaging/message_thread.h"

#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "navigation/route_state.h"
#include "workspace/floating_composer_session.h"

#include <cmath>

MessageThreadRoute MessageThreadRoute::fromRoute(const RouteState& state)
{
    MessageThreadRoute route;
    route.conversationId = state.pathParameter(QStringLiteral("conversationId"));
    route.platform = state.queryParameter(QStringLiteral("platform"), QStringLiteral("facebook"));
    route.pageId = state.queryParameter(QStringLiteral("pageId"));
    route.recipientId = state.queryValue(QStringLiteral("recipientId"));
    route.igAccountId = state.queryValue(QStringLiteral("igAccountId"));
    route.name = state.queryValue(QStringLiteral("name"));
    return route;
}

namespace message_thread {

QString canonicalPlatform(const QString& platform)
{
    const QString lower = platform.toLower();
    if (lower == QLatin1String("whatsapp"))
        return QStringLiteral("WHATSAPP");
    if (lower == QLatin1String("instagram"))
        return QStringLiteral("INSTAGRAM-DM");
    if (lower == QLatin1String("facebook") || lower == QLatin1String("messenger"))
        return QStringLiteral("FACEBOOK-MESSENGER");
    return platform.toUpper();
}

QString channelLabel(const QString& platform)
{
    if (platform == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (platform == QLatin1String("instagram"))
        return QStringLiteral("Instagram DM");
    return QStringLiteral("Messenger");
}

QString title(const MessageThreadRoute& route)
{
    return route.name && !route.name->isEmpty() ? *route.name : QStringLiteral("Conversation");
}

int bottomPadding(bool expanded, double composerHeight)
{
    if (expanded || !(composerHeight > 0))
        return 124;
    return int(std::ceil(composerHeight)) + 40;
}

std::optional<LiteralSendBinding> bindingFor(const MessageThreadRoute& route, bool loaded,
    const QSet<QString>& participants, std::function<void(const QString&)> onSent)
{
    if (!loaded)
        return std::nullopt;
    const QString label = route.name && !route.name->isEmpty() ? *route.name : route.conversationId;
    if (route.platform == QLatin1String("whatsapp")) {
        // The thread is the contact's phone: it was read from the server under that key.
        if (route.conversationId.isEmpty())
            return std::nullopt;
        return LiteralSendBinding::whatsappDm(route.conversationId, label, std::move(onSent));
    }
    if (!route.recipientId || route.recipientId->isEmpty() || !participants.contains(*route.recipientId))
        return std::nullopt;
    if (route.platform == QLatin1String("instagram")) {
        if (!route.igAccountId || route.igAccountId->isEmpty())
            return std::nullopt;
        return LiteralSendBinding::igDm(route.conversationId, route.pageId, route.igAccountId,
            route.recipientId, label, std::move(onSent));
    }
    return LiteralSendBinding::fbDm(
        route.conversationId, route.pageId, route.recipientId, label, std::move(onSent));
}

} // namespace message_thread

ThreadComposerController::ThreadComposerController(FloatingComposerSession* session,
    PendingActionsForThreadService* pending, std::function<void(bool)> setDimmed, QObject* parent)
    : QObject(parent)
    , _session(session)
    , _pending(pending)
    , _setDimmed(std::move(setDimmed))
{
    _takeover.setSingleShot(true);
    _takeover.setInterval(takeoverMs);
    connect(&_takeover, &QTimer::timeout, this, [this] {
        if (!_onTop || _detached || _takingOver == _dimmed)
            return;
        _dimmed = _takingOver;
        if (_setDimmed)
            _setDimmed(_dimmed);
    });
    if (_pending)
        connect(_pending, &PendingActionsForThreadService::changed, this,
            &ThreadComposerController::syncActivePa);
}

ThreadComposerController::~ThreadComposerController()
{
    detach();
}

void ThreadComposerController::bind(LiteralSendBinding binding)
{
    if (_capabilities || _detached || !_session)
        return;
    ComposerCapabilities::Options options;
    options.literalBinding = std::move(binding);
    _capabilities = ComposerCapabilities::create(std::move(options));
    _session->declareCapabilities(_capabilities);
    _session->bindPendingActionsService(_pending);
    syncActivePa();
    connect(_session, &FloatingComposerSession::changed, this, &ThreadComposerController::onSessionChanged);
}

void ThreadComposerController::setOnTop(bool onTop)
{
    if (_onTop == onTop)
        return;
    _onTop = onTop;
    if (_onTop)
        reclaim();
    else
        _takeover.stop();
}

void ThreadComposerController::syncActivePa()
{
    if (!_session || !_capabilities || _detached || _session->capabilities() != _capabilities)
        return;
    std::optional<QString> active;
    if (_pending) {
        for (const PendingActionSnapshot& snapshot : _pending->items()) {
            if (snapshot.status == QLatin1String("PENDING")) {
                active = snapshot.id;
                break;
            }
        }
    }
    if (_session->activePaId() != active)
        _session->bindActivePa(active);
}

void ThreadComposerController::onSessionChanged()
{
    if (!_session || !_capabilities || _detached)
        return;
    if (_session->capabilities() != _capabilities) {
        reclaim();
        return;
    }
    _takingOver = _session->mode() == ComposerMode::you && _session->activePaId()
        && !_session->draft().trimmed().isEmpty();
    _takeover.start();
}

void ThreadComposerController::reclaim()
{
    if (_reclaimQueued || !_onTop || !_capabilities || _detached)
        return;
    _reclaimQueued = true;
    // The shell resets the composer in a step of its own after the route
    // changes: declare again on the next turn, capabilities and drafts together.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _reclaimQueued = false;
            if (!_session || !_capabilities || _detached || !_onTop)
                return;
            if (_session->capabilities() != _capabilities)
                _session->declareCapabilities(_capabilities);
            if (_session->pendingActionsService() != _pending)
                _session->bindPendingActionsService(_pending);
            syncActivePa();
        },
        Qt::QueuedConnection);
}

void ThreadComposerController::detach()
{
    if (_detached)
        return;
    _detached = true;
    _takeover.stop();
    if (_session) {
        disconnect(_session, nullptr, this, nullptr);
        if (_capabilities)
            _session->detach(_capabilities);
    }
    if (_pending)
        disconnect(_pending, nullptr, this, nullptr);
}
