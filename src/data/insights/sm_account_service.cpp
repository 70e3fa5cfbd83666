#include "data/insights/sm_account_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <exception>

namespace {

Json str(const QString& s)
{
    return json::toStd(s);
}

QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Awaits the reply and reads it; a failure of either is logged under
// `logPrefix` and rethrown as it came.
template<typename T, typename Read>
QCoro::Task<T> readReply(QString logPrefix, QCoro::Task<Json> reply, Read read)
{
    std::exception_ptr failure;
    try {
        const Json body = co_await std::move(reply);
        co_return read(body);
    } catch (...) {
        failure = std::current_exception();
    }
    debugPrint(logPrefix + describe(failure));
    std::rethrow_exception(failure);
}

QString prefixFor(const char* operation)
{
    return QStringLiteral("[SMAccountService] ") + QLatin1String(operation) + QStringLiteral(" error: ");
}

// Posts and comments of a connected account: "data"."data", or "data"
// itself when it is a list; every member must be an object.
template<typename T> QList<T> accountList(const Json& reply)
{
    QList<T> out;
    const Json* data = json::find(json::requireObject(reply, "body"), "data");
    const Json* list = nullptr;
    if (data && data->is_object())
        list = json::find(*data, "data");
    else if (data && data->is_array())
        list = data;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list)
        out.append(T::fromJson(json::requireObject(item, "data")));
    return out;
}

Json objectOrEmpty(const Json* value)
{
    return value && value->is_object() ? *value : Json::object();
}

QList<Json> publicPosts(const Json& reply)
{
    const Json* data = json::find(json::requireObject(reply, "body"), "data");
    const Json* list = nullptr;
    if (data && data->is_array())
        list = data;
    else if (data && data->is_object())
        list = json::find(*data, "posts");
    else
        list = json::find(json::requireObject(reply, "body"), "posts");
    QList<Json> out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out.append(item);
    }
    return out;
}

struct Done {
    void operator()(const Json&) const { }
};

} // namespace

SMAccountService::SMAccountService(DioClient* client, std::function<QString()> userId)
    : _client(client)
    , _userId(std::move(userId))
{ }

DioClient& SMAccountService::client() const
{
    return *_client;
}

QString SMAccountService::userId() const
{
    return _userId ? _userId() : QString();
}

QCoro::Task<Json> SMAccountService::request(
    QByteArray method, QString path, Json body, QueryParams query, bool onApiHost, bool quiet)
{
    RequestOptions options = quiet ? RequestOptions::quiet() : RequestOptions();
    options.query = std::move(query);
    const QString address = onApiHost ? path : DioClient::url(MicroserviceHost::sm, path);
    RequestBody requestBody = body.is_null() ? RequestBody() : RequestBody(std::move(body));
    const HttpResponse response
        = co_await client().send(std::move(method), address, std::move(requestBody), std::move(options));
    co_return response.body();
}

// Every operation builds its request and its reader first: braced lists
// inside a co_await expression trip the compiler.

QCoro::Task<QList<SMAccount>> SMAccountService::getAccounts(QString category)
{
    QueryParams query { { QStringLiteral("category"), category } };
    auto read = [](const Json& reply) {
        QList<SMAccount> out;
        const Json* data = json::find(json::requireObject(reply, "body"), "data");
        const Json* accounts = data ? json::find(*data, "accounts") : nullptr;
        if (!accounts || !accounts->is_array())
            return out;
        for (const Json& a : *accounts)
            out.append(SMAccount::fromJson(json::requireObject(a, "accounts")));
        return out;
    };
    auto reply = request("GET", QStringLiteral("/sm-accounts/") + url_utils::pathSegment(userId()), nullptr,
        std::move(query), true);
    co_return co_await readReply<QList<SMAccount>>(prefixFor("getAccounts"), std::move(reply), read);
}

QCoro::Task<QList<InstagramPost>> SMAccountService::getInstagramPosts(QString accountId)
{
    Json body { { "userId", str(userId()) }, { "accountId", str(accountId) }, { "limit", 25 } };
    auto reply = request("POST", QStringLiteral("/instagram/media"), std::move(body), QueryParams());
    co_return co_await readReply<QList<InstagramPost>>(
        prefixFor("getInstagramPosts"), std::move(reply), &accountList<InstagramPost>);
}

QCoro::Task<QList<FacebookPost>> SMAccountService::getFacebookPosts(QString pageId)
{
    QueryParams query { { QStringLiteral("userId"), userId() }, { QStringLiteral("pageId"), pageId },
        { QStringLiteral("limit"), QStringLiteral("25") } };
    auto read = [](const Json& reply) {
        QList<FacebookPost> out;
        const Json& body = json::requireObject(reply, "body");
        const Json* list = json::find(body, "data");
        if (!list)
            list = json::find(body, "posts");
        if (!list || !list->is_array())
            return out;
        for (const Json& p : *list)
            out.append(FacebookPost::fromJson(json::requireObject(p, "data")));
        return out;
    };
    auto reply = request("GET", QStringLiteral("/facebook/get-user-posts"), nullptr, std::move(query));
    co_return co_await readReply<QList<FacebookPost>>(prefixFor("getFacebookPosts"), std::move(reply), read);
}

QCoro::Task<InstagramProfile> SMAccountService::getInstagramProfile(QString accountId)
{
    Json body { { "handles", Json::array({ str(accountId) }) }, { "userId", str(userId()) },
        { "accountId", str(accountId) } };
    auto read = [](const Json& reply) {
        const Json* data = json::find(json::requireObject(reply, "body"), "data");
        const Json* first = data && data->is_array() && !data->empty() ? &(*data)[0] : nullptr;
        return InstagramProfile::fromJson(objectOrEmpty(first));
    };
    auto reply = request("POST", QStringLiteral("/instagram/profiles"), std::move(body), QueryParams());
    co_return co_await readReply<InstagramProfile>(prefixFor("getInstagramProfile"), std::move(reply), read);
}

QCoro::Task<FacebookProfile> SMAccountService::getFacebookProfile(QString pageId)
{
    QueryParams query { { QStringLiteral("userId"), userId() }, { QStringLiteral("pageId"), pageId } };
    auto read = [](const Json& reply) {
        const Json& body = json::requireObject(reply, "body");
        const Json* data = json::find(body, "data");
        return FacebookProfile::fromJson(objectOrEmpty(data ? data : &body));
    };
    auto reply = request("GET", QStringLiteral("/facebook/get-user-profile"), nullptr, std::move(query));
    const QString prefix
        = QStringLiteral("[SMAccountService] getFacebookProfile error (userId=%1, pageId=%2): ")
              .arg(userId(), pageId);
    co_return co_await readReply<FacebookProfile>(prefix, std::move(reply), read);
}

QCoro::Task<QList<InstagramComment>> SMAccountService::getInstagramComments(QString igUserId, QString mediaId)
{
    Json body { { "userId", str(userId()) }, { "igUserId", str(igUserId) }, { "mediaId", str(mediaId) } };
    auto reply = request("POST", QStringLiteral("/instagram/get-comments"), std::move(body), QueryParams());
    co_return co_await readReply<QList<InstagramComment>>(
        prefixFor("getInstagramComments"), std::move(reply), &accountList<InstagramComment>);
}

QCoro::Task<QList<FacebookComment>> SMAccountService::getFacebookComments(QString pageId, QString postId)
{
    QueryParams query { { QStringLiteral("userId"), userId() }, { QStringLiteral("pageId"), pageId },
        { QStringLiteral("postId"), postId } };
    auto reply = request("GET", QStringLiteral("/facebook/get-comments"), nullptr, std::move(query));
    co_return co_await readReply<QList<FacebookComment>>(
        prefixFor("getFacebookComments"), std::move(reply), &accountList<FacebookComment>);
}

QCoro::Task<> SMAccountService::moderate(const char* operation, QString smPath, Json body)
{
    auto reply = request("POST", std::move(smPath), std::move(body), QueryParams());
    co_await readReply<void>(prefixFor(operation), std::move(reply), Done());
}

QCoro::Task<> SMAccountService::hideInstagramComment(QString igUserId, QString commentId, bool hidden)
{
    Json body { { "userId", str(userId()) }, { "igUserId", str(igUserId) }, { "commentId", str(commentId) },
        { "hidden", hidden } };
    co_await moderate("hideInstagramComment", QStringLiteral("/instagram/hide-comment"), std::move(body));
}

QCoro::Task<> SMAccountService::hideFacebookComment(QString pageId, QString commentId, bool hidden)
{
    Json body { { "userId", str(userId()) }, { "pageId", str(pageId) }, { "commentId", str(commentId) },
        { "hidden", hidden } };
    co_await moderate("hideFacebookComment", QStringLiteral("/facebook/hide-comment"), std::move(body));
}

QCoro::Task<> SMAccountService::deleteInstagramComment(QString igUserId, QString commentId)
{
    Json body { { "userId", str(userId()) }, { "igUserId", str(igUserId) }, { "commentId", str(commentId) } };
    co_await moderate("deleteInstagramComment", QStringLiteral("/instagram/delete-comment"), std::move(body));
}

QCoro::Task<> SMAccountService::deleteFacebookComment(QString pageId, QString commentId)
{
    Json body { { "userId", str(userId()) }, { "pageId", str(pageId) }, { "commentId", str(commentId) } };
    co_await moderate("deleteFacebookComment", QStringLiteral("/facebook/delete-comment"), std::move(body));
}

QCoro::Task<> SMAccountService::replyToInstagramComment(QString igUserId, QString commentId, QString message)
{
    Json body { { "userId", str(userId()) }, { "igUserId", str(igUserId) }, { "commentId", str(commentId) },
        { "message", str(message) } };
    co_await moderate(
        "replyToInstagramComment", QStringLiteral("/instagram/reply-to-comment"), std::move(body));
}

QCoro::Task<> SMAccountService::replyToFacebookComment(QString pageId, QString commentId, QString message)
{
    Json body { { "userId", str(userId()) }, { "pageId", str(pageId) }, { "commentId", str(commentId) },
        { "message", str(message) } };
    co_await moderate(
        "replyToFacebookComment", QStringLiteral("/facebook/reply-to-comment"), std::move(body));
}

QCoro::Task<Json> SMAccountService::insights(
    const char* operation, QByteArray method, QString smPath, Json body, QueryParams query)
{
    auto read = [](const Json& reply) {
        return objectOrEmpty(json::find(json::requireObject(reply, "body"), "data"));
    };
    // The insights sheet words a failure itself.
    auto reply
        = request(std::move(method), std::move(smPath), std::move(body), std::move(query), false, true);
    co_return co_await readReply<Json>(prefixFor(operation), std::move(reply), read);
}

QCoro::Task<Json> SMAccountService::getLinkedInPostInsights(QString providerId, QString postUrn)
{
    Json body { { "userId", str(userId()) }, { "postUrn", str(postUrn) }, { "providerId", str(providerId) } };
    co_return co_await insights("getLinkedInPostInsights", "POST", QStringLiteral("/linkedin/post-analytics"),
        std::move(body), QueryParams());
}

QCoro::Task<Json> SMAccountService::getInstagramPostInsights(QString igUserId, QString mediaId)
{
    Json body { { "userId", str(userId()) }, { "igUserId", str(igUserId) }, { "mediaId", str(mediaId) } };
    co_return co_await insights("getInstagramPostInsights", "POST",
        QStringLiteral("/instagram/get-post-insights"), std::move(body), QueryParams());
}

QCoro::Task<Json> SMAccountService::getFacebookPostInsights(
    QString pageId, QString postId, std::optional<QString> contentType)
{
    QueryParams query { { QStringLiteral("userId"), userId() }, { QStringLiteral("pageId"), pageId },
        { QStringLiteral("postId"), postId } };
    if (contentType)
        query.append({ QStringLiteral("contentType"), *contentType });
    co_return co_await insights("getFacebookPostInsights", "GET",
        QStringLiteral("/facebook/get-post-insights"), Json(), std::move(query));
}

QCoro::Task<QList<Json>> SMAccountService::getPublicInstagramPosts(QString handle)
{
    Json body { { "handle", str(handle) } };
    auto reply = request("POST", QStringLiteral("/instagram/public-posts"), std::move(body), QueryParams());
    co_return co_await readReply<QList<Json>>(
        prefixFor("getPublicInstagramPosts"), std::move(reply), &publicPosts);
}

QCoro::Task<QList<Json>> SMAccountService::getPublicFacebookPosts(QString url)
{
    QueryParams query { { QStringLiteral("url"), url } };
    auto reply = request("GET", QStringLiteral("/facebook/get-user-posts"), nullptr, std::move(query));
    co_return co_await readReply<QList<Json>>(
        prefixFor("getPublicFacebookPosts"), std::move(reply), &publicPosts);
}
