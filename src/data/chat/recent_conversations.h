#pragma once

#include "data/chat/conversation.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The leader's recent conversations, as every width offers them: the wide
// shell's Recents column and the narrow home's inbox rail read the same
// pages, in the server's order, and open a conversation at the same place.
namespace recent_conversations {

// Conversations in one page of the list.
inline constexpr int pageSize = 25;

// Page `page` (from 1) of the list, narrowed by a title search and by a
// comma-separated list of sources when given (GET /conversations through
// the application's client). Failures are thrown.
QCoro::Task<PaginatedResponse<Conversation>> fetch(
    int page, std::optional<QString> search = std::nullopt, std::optional<QString> source = std::nullopt);

// Where a conversation of the list opens: its conversation page.
QString location(const QString& conversationId);

// The conversation's name in a list: its title, or "New chat" while it has none.
QString label(const Conversation& conversation);

} // namespace recent_conversations
