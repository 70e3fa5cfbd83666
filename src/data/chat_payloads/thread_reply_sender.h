#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class DioClient;

// Sends the leader's own text into a direct-message thread. The literal
// dispatcher routes through this seam; the default sends through the
// messaging endpoints of the general API host.
class ThreadReplySender {
public:
    virtual ~ThreadReplySender() = default;

    // Instagram and Messenger: POST /social-messaging/conversations/{threadId}/reply
    // with {platform, pageId, igAccountId (when given), recipientId, message}.
    virtual QCoro::Task<> sendSocialReply(QString threadId, QString text, QString pageId, QString platform,
        QString recipientId, std::optional<QString> igAccountId)
        = 0;
    // WhatsApp: POST /whatsapp/messaging/conversations/{contactPhone}/reply
    // with {message, platformAccountId (when given)}.
    virtual QCoro::Task<> sendWhatsAppReply(
        QString contactPhone, QString text, std::optional<QString> platformAccountId)
        = 0;
};

class DioThreadReplySender : public ThreadReplySender {
public:
    explicit DioThreadReplySender(DioClient* client);

    QCoro::Task<> sendSocialReply(QString threadId, QString text, QString pageId, QString platform,
        QString recipientId, std::optional<QString> igAccountId) override;
    QCoro::Task<> sendWhatsAppReply(
        QString contactPhone, QString text, std::optional<QString> platformAccountId) override;

private:
    DioClient* _client;
};
