#include "features/chat/conversation_data_source.h"

ConversationMessage ConversationMessage::fromChat(const Message& message)
{
    ConversationMessage row;
    row.id = message.id;
    row.createdAt = message.createdAt;
    row.text = message.content;
    row.metadata = message.metadata && message.metadata->is_object() ? message.metadata
                                                                     : Message::shareMetadata(Json::object());
    row.message = message;
    return row;
}

namespace {

std::optional<QString> interruptKeyOf(const Message& message)
{
    if (!message.isInterrupt())
        return std::nullopt;
    const QString key
        = message.interruptId && !message.interruptId->isEmpty() ? *message.interruptId : message.id;
    return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

} // namespace

HitlInterruptCell ConversationDataSource::cellAt(qsizetype) const
{
    return {};
}

std::optional<QString> ConversationDataSource::interruptKeyAt(qsizetype index) const
{
    const ConversationMessage row = messageAt(index);
    return row.message ? interruptKeyOf(*row.message) : std::nullopt;
}

std::optional<QString> ChatServiceConversationDataSource::interruptKeyAt(qsizetype index) const
{
    if (!_service || index < 0 || index >= _service->messages().size())
        return std::nullopt;
    return interruptKeyOf(_service->messages().at(index));
}

ChatServiceConversationDataSource::ChatServiceConversationDataSource(ChatService* service, QObject* parent)
    : ConversationDataSource(parent)
    , _service(service)
{
    if (!service)
        return;
    connect(service, &ChatService::messagesReset, this, &ConversationDataSource::messagesReset);
    connect(service, &ChatService::messagesChanged, this, &ConversationDataSource::messagesChanged);
    connect(service, &ChatService::changed, this, &ConversationDataSource::changed);
}

void ChatServiceConversationDataSource::dispose()
{
    if (_service)
        disconnect(_service, nullptr, this, nullptr);
    _service = nullptr;
}

qsizetype ChatServiceConversationDataSource::messageCount() const
{
    return _service ? _service->messages().size() : 0;
}

ConversationMessage ChatServiceConversationDataSource::messageAt(qsizetype index) const
{
    if (!_service || index < 0 || index >= _service->messages().size())
        return {};
    return ConversationMessage::fromChat(_service->messages().at(index));
}

qsizetype ChatServiceConversationDataSource::indexOfMessage(const QString& id) const
{
    if (!_service)
        return -1;
    const QList<Message>& messages = _service->messages();
    // Changes are almost always near the end.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages.at(i).id == id)
            return i;
    }
    return -1;
}

QString ChatServiceConversationDataSource::idAt(qsizetype index) const
{
    return _service && index >= 0 && index < _service->messages().size() ? _service->messages().at(index).id
                                                                         : QString();
}

QDateTime ChatServiceConversationDataSource::createdAtAt(qsizetype index) const
{
    return _service && index >= 0 && index < _service->messages().size()
        ? _service->messages().at(index).createdAt
        : QDateTime();
}

std::optional<QString> ChatServiceConversationDataSource::errorMessage() const
{
    return _service ? _service->error() : std::nullopt;
}

bool ChatServiceConversationDataSource::isLoading() const
{
    return _service && _service->isLoading();
}

bool ChatServiceConversationDataSource::isLoadingOlder() const
{
    return _service && _service->isLoadingOlder();
}

bool ChatServiceConversationDataSource::hasMoreOlder() const
{
    return _service && _service->hasMoreMessages();
}

std::optional<QString> ChatServiceConversationDataSource::pollingMessage() const
{
    return _service ? _service->pollingStatus() : std::nullopt;
}

std::optional<QString> ChatServiceConversationDataSource::statusMessage() const
{
    return _service ? _service->workflowStatus() : std::nullopt;
}
