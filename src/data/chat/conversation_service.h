#pragma once

#include "data/chat/conversation.h"
#include "data/chat_records/bound_artifact.h"
#include "net/paginated_response.h"
#include "net/pagination_params.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// The server answered 404 for a conversation.
class ConversationNotFoundException : public std::runtime_error {
public:
    explicit ConversationNotFoundException(QString conversationId);
    const QString& conversationId() const { return _conversationId; }
    QString toString() const; // "ConversationNotFoundException(<id>)"

private:
    QString _conversationId = {};
};

// A truncation that did not happen; `message()` is shown to the leader.
class TruncateFailedException : public std::runtime_error {
public:
    explicit TruncateFailedException(QString message);
    const QString& message() const { return _message; }
    QString toString() const; // "TruncateFailedException(<message>)"

private:
    QString _message = {};
};

struct TruncateResult {
    QDateTime boundaryCreatedAt = {}; // creation time of the message the conversation was cut at
};

// Not an aggregate: it travels by value into coroutines (see ChatSendOptions).
struct ConversationQuery {
    ConversationQuery() = default;
    static ConversationQuery forPage(qint64 page, qint64 limit)
    {
        ConversationQuery q;
        q.page = page;
        q.limit = limit;
        return q;
    }

    std::optional<qint64> page = {};
    std::optional<qint64> limit = {};
    bool includeArtifacts = false;
    bool suppressErrorToast = false;
    // Reads only this many of the newest messages at once; the older ones
    // are left in Conversation::olderUnread. None: all of them.
    std::optional<qsizetype> readNewest = {};
};

class DioClient;

// The conversation family on the general API host, over the client it is
// given. Ids always travel percent-encoded as one path segment.
class ConversationService {
public:
    explicit ConversationService(DioClient* client);

    // GET /conversations: a paged reply, a bare list (one page) or an empty
    // page. Transport and read failures are logged and thrown.
    QCoro::Task<PaginatedResponse<Conversation>> getConversations(PaginationParams params,
        std::optional<QString> search = std::nullopt, std::optional<QString> source = std::nullopt) const;
    // GET /conversations/{id}: the conversation, or none when the request or
    // the reading failed. Throws ConversationNotFoundException on 404.
    QCoro::Task<std::optional<Conversation>> getConversationById(
        QString conversationId, ConversationQuery query = {}) const;
    // POST /conversations/{id}/messages/{messageId}/truncate. Throws
    // TruncateFailedException.
    QCoro::Task<TruncateResult> truncateMessages(QString conversationId, QString messageId) const;
    // DELETE /conversations/{id}: true for a 200 answer only.
    QCoro::Task<bool> deleteConversation(QString conversationId) const;

private:
    DioClient* _client;
};

class ConversationArtifactService {
public:
    // GET /conversations/{id}/artifacts through `client` (no error toast);
    // empty on failure.
    static QCoro::Task<QList<BoundArtifact>> list(QString conversationId, DioClient* client);
};
