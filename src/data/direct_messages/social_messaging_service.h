#pragma once

#include "data/direct_messages/social_message.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class DioClient;

// Direct messages of the connected Facebook Pages (Messenger) and Instagram
// business accounts, on the general API host through the client it is given.
// Every operation logs its failure ("[SocialMessagingService] <op> error: ")
// and throws it on; a reply whose page is not an object is an empty page.
// Conversation ids travel percent-encoded as one path segment.
class SocialMessagingService {
public:
    explicit SocialMessagingService(DioClient* client);

    // GET /social-messaging/conversations (platform, pageId, igAccountId when
    // given, limit 25); the conversations are tagged with these values.
    QCoro::Task<SocialConversationsResponse> getConversations(
        QString platform, QString pageId, std::optional<QString> igAccountId = std::nullopt) const;
    // GET /social-messaging/conversations/{id}/messages (same query).
    QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId, QString platform, QString pageId,
        std::optional<QString> igAccountId = std::nullopt) const;
    // POST /social-messaging/conversations/{id}/reply with platform, pageId,
    // igAccountId (when given), recipientId and message.
    QCoro::Task<> sendReply(QString conversationId, QString message, QString platform, QString pageId,
        QString recipientId, std::optional<QString> igAccountId = std::nullopt) const;

private:
    DioClient* _client;
};

// The user's WhatsApp conversations, same rules as SocialMessagingService.
class WhatsAppMessagingService {
public:
    explicit WhatsAppMessagingService(DioClient* client);

    // GET /whatsapp/messaging/conversations (limit 25), tagged page "self",
    // platform "whatsapp".
    QCoro::Task<SocialConversationsResponse> getConversations() const;
    // GET /whatsapp/messaging/conversations/{phone}/messages (limit 50).
    QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId) const;
    // POST /whatsapp/messaging/conversations/{phone}/reply with message and
    // platformAccountId (when given).
    QCoro::Task<> sendReply(
        QString contactPhone, QString message, std::optional<QString> platformAccountId = std::nullopt) const;

private:
    DioClient* _client;
};
