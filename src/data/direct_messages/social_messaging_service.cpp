#include "data/direct_messages/social_messaging_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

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

void logDmFailure(const char* service, const char* operation)
{
    debugPrint(QStringLiteral("[%1] %2 error: %3")
                   .arg(QLatin1String(service), QLatin1String(operation),
                       describeException(std::current_exception())));
}

} // namespace

QCoro::Task<SocialConversationsResponse> SocialMessagingService::getConversations(
    QString platform, QString pageId, std::optional<QString> igAccountId)
{
    try {
        RequestOptions options;
        options.query = socialQuery(platform, pageId, igAccountId);
        const HttpResponse response
            = co_await DioClient::instance().get(QStringLiteral("/social-messaging/conversations"), options);
        const std::optional<Json> page = direct_messages::replyPage(response.body());
        if (!page)
            co_return SocialConversationsResponse {};
        co_return SocialConversationsResponse::fromJson(*page, pageId, platform, igAccountId);
    } catch (...) {
        logDmFailure("SocialMessagingService", "getConversations");
        throw;
    }
}

QCoro::Task<SocialMessagesResponse> SocialMessagingService::getMessages(
    QString conversationId, QString platform, QString pageId, std::optional<QString> igAccountId)
{
    try {
        RequestOptions options;
        options.query = socialQuery(platform, pageId, igAccountId);
        const HttpResponse response = co_await DioClient::instance().get(
            conversationPath("/social-messaging", conversationId, "/messages"), options);
        const std::optional<Json> page = direct_messages::replyPage(response.body());
        if (!page)
            co_return SocialMessagesResponse {};
        co_return SocialMessagesResponse::fromJson(*page);
    } catch (...) {
        logDmFailure("SocialMessagingService", "getMessages");
        throw;
    }
}

QCoro::Task<> SocialMessagingService::sendReply(QString conversationId, QString message, QString platform,
    QString pageId, QString recipientId, std::optional<QString> igAccountId)
{
    try {
        Json body = Json::object();
        body["platform"] = json::toStd(platform);
        body["pageId"] = json::toStd(pageId);
        if (igAccountId)
            body["igAccountId"] = json::toStd(*igAccountId);
        body["recipientId"] = json::toStd(recipientId);
        body["message"] = json::toStd(message);
        co_await DioClient::instance().post(
            conversationPath("/social-messaging", conversationId, "/reply"), body);
    } catch (...) {
        logDmFailure("SocialMessagingService", "sendReply");
        throw;
    }
}

QCoro::Task<SocialConversationsResponse> WhatsAppMessagingService::getConversations()
{
    try {
        RequestOptions options;
        options.query = { { QStringLiteral("limit"), QStringLiteral("25") } };
        const HttpResponse response = co_await DioClient::instance().get(
            QStringLiteral("/whatsapp/messaging/conversations"), options);
        const std::optional<Json> page = direct_messages::replyPage(response.body());
        if (!page)
            co_return SocialConversationsResponse {};
        co_return SocialConversationsResponse::fromJson(
            *page, QStringLiteral("self"), QStringLiteral("whatsapp"), std::nullopt);
    } catch (...) {
        logDmFailure("WhatsAppMessagingService", "getConversations");
        throw;
    }
}

QCoro::Task<SocialMessagesResponse> WhatsAppMessagingService::getMessages(QString conversationId)
{
    try {
        RequestOptions options;
        options.query = { { QStringLiteral("limit"), QStringLiteral("50") } };
        const HttpResponse response = co_await DioClient::instance().get(
            conversationPath("/whatsapp/messaging", conversationId, "/messages"), options);
        const std::optional<Json> page = direct_messages::replyPage(response.body());
        if (!page)
            co_return SocialMessagesResponse {};
        co_return SocialMessagesResponse::fromJson(*page);
    } catch (...) {
        logDmFailure("WhatsAppMessagingService", "getMessages");
        throw;
    }
}

QCoro::Task<> WhatsAppMessagingService::sendReply(
    QString contactPhone, QString message, std::optional<QString> platformAccountId)
{
    try {
        Json body = Json::object();
        body["message"] = json::toStd(message);
        if (platformAccountId)
            body["platformAccountId"] = json::toStd(*platformAccountId);
        co_await DioClient::instance().post(
            conversationPath("/whatsapp/messaging", contactPhone, "/reply"), body);
    } catch (...) {
        logDmFailure("WhatsAppMessagingService", "sendReply");
        throw;
    }
}
