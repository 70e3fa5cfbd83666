#include "data/chat_payloads/thread_reply_sender.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

QCoro::Task<> postReply(DioClient* client, QString path, Json body)
{
    auto request = client->post(path, std::move(body));
    co_await std::move(request);
}

// Posts `body` to `path`; a failure is logged after `logTag` and thrown on.
QCoro::Task<> loggedReply(DioClient* client, QString path, Json body, QString logTag)
{
    QCoro::Task<> task = postReply(client, std::move(path), std::move(body));
    return net::logFailure(std::move(logTag), std::move(task));
}

} // namespace

DioThreadReplySender::DioThreadReplySender(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<> DioThreadReplySender::sendSocialReply(QString threadId, QString text, QString pageId,
    QString platform, QString recipientId, std::optional<QString> igAccountId)
{
    Json body = Json::object();
    body["platform"] = json::toStd(platform);
    body["pageId"] = json::toStd(pageId);
    if (igAccountId)
        body["igAccountId"] = json::toStd(*igAccountId);
    body["recipientId"] = json::toStd(recipientId);
    body["message"] = json::toStd(text);
    return loggedReply(_client,
        QStringLiteral("/social-messaging/conversations/") + url_utils::pathSegment(threadId)
            + QStringLiteral("/reply"),
        std::move(body), QStringLiteral("[SocialMessagingService] sendReply error: "));
}

QCoro::Task<> DioThreadReplySender::sendWhatsAppReply(
    QString contactPhone, QString text, std::optional<QString> platformAccountId)
{
    Json body = Json::object();
    body["message"] = json::toStd(text);
    if (platformAccountId)
        body["platformAccountId"] = json::toStd(*platformAccountId);
    return loggedReply(_client,
        QStringLiteral("/whatsapp/messaging/conversations/") + url_utils::pathSegment(contactPhone)
            + QStringLiteral("/reply"),
        std::move(body), QStringLiteral("[WhatsAppMessagingService] sendReply error: "));
}
