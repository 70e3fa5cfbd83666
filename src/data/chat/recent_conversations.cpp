#include "data/chat/recent_conversations.h"

#include "base/url_utils.h"
#include "data/chat/conversation_service.h"
#include "net/dio_client.h"
#include "net/pagination_params.h"

namespace recent_conversations {

QCoro::Task<PaginatedResponse<Conversation>> fetch(
    int page, std::optional<QString> search, std::optional<QString> source)
{
    const PaginationParams params { page, pageSize };
    co_return co_await ConversationService(&DioClient::instance()).getConversations(params, search, source);
}

QString location(const QString& conversationId)
{
    return QStringLiteral("/conversation/") + url_utils::pathSegment(conversationId);
}

QString label(const Conversation& conversation)
{
    const QString title = conversation.title.trimmed();
    return title.isEmpty() ? QStringLiteral("New chat") : title;
}

} // namespace recent_conversations
