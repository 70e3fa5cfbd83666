#include "data/direct_messages/social_messaging_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <exception>

namespace {

QueryParams socialQuery(
    const QString& platform, const QString& pageId, const std::optional<QString>& igAccountId)
{
    QueryParams query { { QStringLiteral("platform"), platform }, { QStringLiteral("pageId"), pageId } };
    if (igAccountId)
        query.append({ QStringLiteral("igAccountId"), *igAccountId });
    query.append({ QStringLiteral("limit"), QStringLiteral("25") });
    return query;
}

QString conversationPath(const char* prefix, const QString& conversationId, const char* tail)
{
    return QLatin1String(prefix) + QStringLiteral("/conversations/") + url_utils::pathSegment(conversationId)
        + QLatin1String(tail);
}

// Logs a failure as "[<service>] <operation> error: <error>" and throws it on.
template<typename T> QCoro::Task<T> logged(const char* service, const char* operation, QCoro::Task<T> task)
{
    QString prefix = QStringLiteral("[%1] %2 error: ").arg(QLatin1String(service), QLatin1String(operation));
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<SocialConversationsResponse> fetchSocialConversations(
    DioClient* client, QString platform, QString pageId, std::optional<QString> igAccountId)
{
    RequestOptions options;
    options.query = socialQuery(platform, pageId, igAccountId);
    const HttpResponse response
        = co_await client->get(QStringLiteral("/social-messaging/conversations"), options);
    const std::optional<Json> page = direct_messages::replyPage(response.body());
    if (!page)
        co_return SocialConversationsResponse {};
    co_return SocialConversationsResponse::fromJson(*page, pageId, platform, igAccountId);
}

QCoro::Task<SocialMessagesResponse> fetchSocialMessages(DioClient* client, QString conversationId,
    QString platform, QString pageId, std::optional<QString> igAccountId)
{
    RequestOptions options;
    options.query = socialQuery(platform, pageId, igAccountId);
    const HttpResponse response
        = co_await client->get(conversationPath("/social-messaging", conversationId, "/messages"), options);
    const std::optional<Json> page = direct_messages::replyPage(response.body());
    if (!page)
        co_return SocialMessagesResponse {};
    co_return SocialMessagesResponse::fromJson(*page);
}

QCoro::Task<> postSocialReply(DioClient* client, QString conversationId, QString message, QString platform,
    QString pageId, QString recipientId, std::optional<QString> igAccountId)
{
    Json body = Json::object();
    body["platform"] = json::toStd(platform);
    body["pageId"] = json::toStd(pageId);
    if (igAccountId)
        body["igAccountId"] = json::toStd(*igAccountId);
    body["recipientId"] = json::toStd(recipientId);
    body["message"] = json::toStd(message);
    co_await client->post(conversationPath("/social-messaging", conversationId, "/reply"), body);
}

QCoro::Task<SocialConversationsResponse> fetchWhatsAppConversations(DioClient* client)
{
    RequestOptions options;
    options.query = { { QStringLiteral("limit"), QStringLiteral("25") } };
    const HttpResponse response
        = co_await client->get(QStringLiteral("/whatsapp/messaging/conversations"), options);
    const std::optional<Json> page = direct_messages::replyPage(response.body());
    if (!page)
        co_return SocialConversationsResponse {};
    co_return SocialConversationsResponse::fromJson(
        *page, QStringLiteral("self"), QStringLiteral("whatsapp"), std::nullopt);
}

QCoro::Task<SocialMessagesResponse> fetchWhatsAppMessages(DioClient* client, QString conversationId)
{
    RequestOptions options;
    options.query = { { QStringLiteral("limit"), QStringLiteral("50") } };
    const HttpResponse response
        = co_await client->get(conversationPath("/whatsapp/messaging", conversationId, "/messages"), options);
    const std::optional<Json> page = direct_messages::replyPage(response.body());
    if (!page)
        co_return SocialMessagesResponse {};
    co_return SocialMessagesResponse::fromJson(*page);
}

QCoro::Task<> postWhatsAppReply(
    DioClient* client, QString contactPhone, QString message, std::optional<QString> platformAccountId)
{
    Json body = Json::object();
    body["message"] = json::toStd(message);
    if (platformAccountId)
        body["platformAccountId"] = json::toStd(*platformAccountId);
    co_await client->post(conversationPath("/whatsapp/messaging", contactPhone, "/reply"), body);
}

} // namespace

SocialMessagingService::SocialMessagingService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<SocialConversationsResponse> SocialMessagingService::getConversations(
    QString platform, QString pageId, std::optional<QString> igAccountId) const
{
    QCoro::Task<SocialConversationsResponse> task
        = fetchSocialConversations(_client, std::move(platform), std::move(pageId), std::move(igAccountId));
    return logged("SocialMessagingService", "getConversations", std::move(task));
}

QCoro::Task<SocialMessagesResponse> SocialMessagingService::getMessages(
    QString conversationId, QString platform, QString pageId, std::optional<QString> igAccountId) const
{
    QCoro::Task<SocialMessagesResponse> task = fetchSocialMessages(
        _client, std::move(conversationId), std::move(platform), std::move(pageId), std::move(igAccountId));
    return logged("SocialMessagingService", "getMessages", std::move(task));
}

QCoro::Task<> SocialMessagingService::sendReply(QString conversationId, QString message, QString platform,
    QString pageId, QString recipientId, std::optional<QString> igAccountId) const
{
    QCoro::Task<> task = postSocialReply(_client, std::move(conversationId), std::move(message),
        std::move(platform), std::move(pageId), std::move(recipientId), std::move(igAccountId));
    return logged("SocialMessagingService", "sendReply", std::move(task));
}

WhatsAppMessagingService::WhatsAppMessagingService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<SocialConversationsResponse> WhatsAppMessagingService::getConversations() const
{
    QCoro::Task<SocialConversationsResponse> task = fetchWhatsAppConversations(_client);
    return logged("WhatsAppMessagingService", "getConversations", std::move(task));
}

QCoro::Task<SocialMessagesResponse> WhatsAppMessagingService::getMessages(QString conversationId) const
{
    QCoro::Task<SocialMessagesResponse> task = fetchWhatsAppMessages(_client, std::move(conversationId));
    return logged("WhatsAppMessagingService", "getMessages", std::move(task));
}

QCoro::Task<> WhatsAppMessagingService::sendReply(
    QString contactPhone, QString message, std::optional<QString> platformAccountId) const
{
    QCoro::Task<> task = postWhatsAppReply(
        _client, std::move(contactPhone), std::move(message), std::move(platformAccountId));
    return logged("WhatsAppMessagingService", "sendReply", std::move(task));
}
