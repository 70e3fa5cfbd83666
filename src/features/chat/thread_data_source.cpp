#include "features/chat/thread_data_source.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "data/direct_messages/social_messaging_service.h"
#include "net/dio_client.h"

#include <QDateTime>

const QString MessagingThreadConversationDataSource::loadError = QStringLiteral("Failed to load messages");

namespace {

QCoro::Task<SocialMessagesResponse> fetchThreadMessages(
    const MessagingThreadConversationDataSource::Inputs& inputs)
{
    if (inputs.platform == QLatin1String("whatsapp"))
        co_return co_await WhatsAppMessagingService(&DioClient::instance()).getMessages(inputs.threadId);
    co_return co_await SocialMessagingService(&DioClient::instance())
        .getMessages(inputs.threadId, inputs.platform, inputs.pageId.value_or(QString()), inputs.igAccountId);
}

QCoro::Task<> refreshPending(QPointer<PendingActionsForThreadService> pending)
{
    if (pending)
        co_await pending->refresh();
}

} // namespace

MessagingThreadConversationDataSource::MessagingThreadConversationDataSource(
    Inputs inputs, PendingActionsForThreadService* pendingActions, Fetch fetch, QObject* parent)
    : ConversationDataSource(parent)
    , _inputs(std::move(inputs))
    , _pending(pendingActions)
    , _fetch(fetch ? std::move(fetch) : Fetch(fetchThreadMessages))
{
    if (_pending)
        connect(_pending, &PendingActionsForThreadService::changed, this, &ConversationDataSource::changed);
}

MessagingThreadConversationDataSource::~MessagingThreadConversationDataSource() = default;

void MessagingThreadConversationDataSource::dispose()
{
    if (_pending)
        disconnect(_pending, nullptr, this, nullptr);
    _pending = nullptr;
    // No read still under way lands after this.
    _load.begin(LoadRun::quiet);
}

ConversationMessage MessagingThreadConversationDataSource::rowOf(
    const SocialDMMessage& message, const Inputs& inputs)
{
    ConversationMessage row;
    row.id = message.id;
    row.createdAt = message.createdAt();
    if (!message.unsupported)
        row.text = message.message.value_or(QStringLiteral("[Attachment]"));
    Json metadata = Json::object();
    if (message.from) {
        metadata["fromId"] = json::toStd(message.from->id);
        metadata["fromName"] = json::toStd(message.from->name);
        const QString& sender = message.from->id;
        metadata["outgoing"] = !sender.isEmpty()
            && ((inputs.pageId && sender == *inputs.pageId)
                || (inputs.igAccountId && sender == *inputs.igAccountId));
    }
    if (message.unsupported)
        metadata["unsupported"] = true;
    row.metadata = Message::shareMetadata(std::move(metadata));
    return row;
}

ConversationMessage MessagingThreadConversationDataSource::messageAt(qsizetype index) const
{
    return index >= 0 && index < _rows.size() ? _rows.at(index) : ConversationMessage::fromChat(Message {});
}

qsizetype MessagingThreadConversationDataSource::indexOfMessage(const QString& id) const
{
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).id == id)
            return i;
    }
    return -1;
}

QSet<QString> MessagingThreadConversationDataSource::participantIds() const
{
    QSet<QString> ids;
    for (const SocialDMMessage& m : _messages) {
        if (m.from && !m.from->id.isEmpty() && !m.id.startsWith(QLatin1String("local_")))
            ids.insert(m.from->id);
    }
    return ids;
}

std::optional<QString> MessagingThreadConversationDataSource::errorMessage() const
{
    return _rows.isEmpty() && _load.hasFailed() ? std::optional(_load.error()) : std::nullopt;
}

qsizetype MessagingThreadConversationDataSource::cellCount() const
{
    return _pending ? _pending->items().size() : 0;
}

HitlInterruptCell MessagingThreadConversationDataSource::cellAt(qsizetype index) const
{
    if (!_pending || index < 0 || index >= _pending->items().size())
        return {};
    const PendingActionSnapshot& snapshot = _pending->items().at(index);
    HitlInterruptCell cell;
    cell.id = snapshot.id;
    cell.createdAt = snapshot.createdAt;
    cell.snapshot = snapshot;
    cell.dimmed = _dimmed && snapshot.status == QLatin1String("PENDING");
    return cell;
}

QCoro::Task<> MessagingThreadConversationDataSource::handleHitlAction(QString cellId, HitlAction action)
{
    QPointer<PendingActionsForThreadService> pending = _pending;
    if (!pending)
        co_return;
    if (action == HitlAction::approve)
        co_await pending->approve(cellId);
    else
        co_await pending->decline(cellId, std::nullopt);
}

QCoro::Task<> MessagingThreadConversationDataSource::initialLoad()
{
    runDetached(refreshPending(_pending));
    if (!_load.hasValue() && !_load.isLoading())
        co_await fetch();
}

QCoro::Task<> MessagingThreadConversationDataSource::refresh()
{
    co_await fetch();
}

void MessagingThreadConversationDataSource::onAppResumed()
{
    runDetached(refresh());
    runDetached(refreshPending(_pending));
}

QCoro::Task<> MessagingThreadConversationDataSource::fetch()
{
    QPointer<MessagingThreadConversationDataSource> self(this);
    const LoadState::Ticket ticket = _load.begin();
    Q_EMIT changed();
    std::optional<SocialMessagesResponse> page;
    QString failure;
    try {
        page = co_await _fetch(_inputs);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // An older fetch that ends after a newer one leaves the newer list.
    if (_load.isCurrent(ticket)) {
        if (page) {
            QList<SocialDMMessage> oldestFirst(page->data.crbegin(), page->data.crend());
            _messages = std::move(oldestFirst);
            _rows.clear();
            _rows.reserve(_messages.size());
            for (const SocialDMMessage& m : _messages)
                _rows.append(rowOf(m, _inputs));
            _load.set({});
            Q_EMIT messagesReset();
        } else {
            _load.fail(loadError);
            debugPrint(QStringLiteral("[MessagingThreadConversationDataSource] fetch failed: ") + failure);
        }
    }
    Q_EMIT changed();
}

void MessagingThreadConversationDataSource::appendOptimisticOutgoing(const QString& text)
{
    SocialDMMessage message;
    message.id = QStringLiteral("local_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    message.message = text;
    message.createdTime = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    SocialParticipant you;
    you.id = _inputs.pageId.value_or(QString());
    you.name = QStringLiteral("You");
    message.from = you;
    _messages.append(message);
    _rows.append(rowOf(message, _inputs));
    notifyAll();
}

void MessagingThreadConversationDataSource::setActivePaDimmed(bool dimmed)
{
    if (dimmed == _dimmed)
        return;
    _dimmed = dimmed;
    Q_EMIT changed();
}

void MessagingThreadConversationDataSource::notifyAll()
{
    Q_EMIT messagesReset();
    Q_EMIT changed();
}
