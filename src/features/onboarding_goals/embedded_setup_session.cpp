#include "features/onboarding_goals/embedded_setup_session.h"

#include "base/async.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/chat_payload_kind.h"

#include <QTimer>

bool embedded_setup::isFinalizedStrategyDraft(const Message& message)
{
    if (!message.metadata || !message.metadata->is_object())
        return false;
    const json::Reader r(*message.metadata);
    const auto text = [&r](const char* key) {
        const Json* value = r.raw(key);
        return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
    };
    if (text("type") != u"interrupt" || text("interruptStatus") != u"RESOLVED"
        || text("resolutionKind") != u"finalized")
        return false;
    const std::optional<ChatPayloadKind> kind = fromWire<ChatPayloadKind>(text("payloadKind"));
    return kind == ChatPayloadKind::strategyDraftV1 || kind == ChatPayloadKind::strategyDraftV2;
}

EmbeddedSetupSession::EmbeddedSetupSession(
    ChatService* chat, QString conversationId, QString seedMessage, QObject* parent)
    : QObject(parent)
    , _chat(chat)
    , _conversationId(std::move(conversationId))
    , _seed(std::move(seedMessage))
{
    _chat->setParent(this);
    connect(_chat, &ChatService::changed, this, &EmbeddedSetupSession::onChatChanged);
}

void EmbeddedSetupSession::start()
{
    if (_initStarted)
        return;
    _initStarted = true;
    runDetached(doInit());
}

bool EmbeddedSetupSession::composerEnabled() const
{
    return _chat && !_chat->isSending() && !_chat->isStreaming();
}

QCoro::Task<> EmbeddedSetupSession::doInit()
{
    QPointer<EmbeddedSetupSession> self(this);
    const QString id = _conversationId;
    co_await _chat->initializeConversation(id);
    if (!self || !_chat)
        co_return;
    const QString seed = _seed.trimmed();
    if (seed.isEmpty() || !_chat->messages().isEmpty() || _chat->error())
        co_return;
    const bool sent = co_await _chat->sendMessage(seed);
    Q_UNUSED(sent);
}

QCoro::Task<bool> EmbeddedSetupSession::send(QString text)
{
    QPointer<EmbeddedSetupSession> self(this);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !_chat)
        co_return false;
    Q_EMIT scrollToEnd();
    const bool sent = co_await _chat->sendMessage(trimmed);
    if (self)
        Q_EMIT scrollToEnd();
    co_return sent;
}

void EmbeddedSetupSession::onChatChanged()
{
    if (!_chat)
        return;
    if (_chat->isSending() || _chat->isStreaming())
        Q_EMIT scrollToEnd();
    if (!_healRequested && _chat->error() == embedded_setup::sessionNotFound) {
        _healRequested = true;
        QTimer::singleShot(0, this, [this] { Q_EMIT sessionLost(); });
        return;
    }
    if (_ratifiedNotified)
        return;
    for (const Message& message : _chat->messages()) {
        if (embedded_setup::isFinalizedStrategyDraft(message)) {
            _ratifiedNotified = true;
            QTimer::singleShot(0, this, [this] { Q_EMIT ratified(); });
            return;
        }
    }
}
