#pragma once

#include "data/direct_messages/social_message.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Direct messages of the connected Facebook Pages (Messenger) and Instagram
// business accounts, on the general API host through the shared client.
// Every operation logs its failure ("[SocialMessagingService] <op> error: ")
// and throws it on; a reply whose page is not an object is an empty page.
// Conversation ids travel percent-encoded as one path segment.
class SocialMessagingService {
public:
    // GET /social-messaging/conversations (platform, pageId, igAccountId when
    // given, limit 25); the conversations are tagged with these values.
    static QCoro::Task<SocialConversationsResponse> getConversations(
        QString platform, QString pageId, std::optional<QString> igAccountId = std::nullopt);
    // GET /social-messaging/conversations/{id}/messages (same query).
    static QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId, QString platform,
        QString pageId, std::optional<QString> igAccountId = std::nullopt);
    // POST /social-messaging/conversations/{id}/reply with platform, pageId,
    // igAccountId (when given), recipientId and message.
    static QCoro::Task<> sendReply(QString conversationId, QString message, QString platform, QString pageId,
        QString recipientId, std::optional<QString> igAccountId = std::nullopt);
};

// The user's WhatsApp conversations, same rules as SocialMessagingService.
class WhatsAppMessagingService {
public:
    // GET /whatsapp/messaging/conversations (limit 25), tagged page "self",
    // platform "whatsapp".
    static QCoro::Task<SocialConversationsResponse> getConversations();
    // GET /whatsapp/messaging/conversations/{phone}/messages (limit 50).
    static QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId);
    // POST /whatsapp/messaging/conversations/{phone}/reply with message and
    // platformAccountId (when given).
    static QCoro::Task<> sendReply(
        QString contactPhone, QString message, std::optional<QString> platformAccountId = std::nullopt);
};
