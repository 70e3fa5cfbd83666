#include "data/connections/oauth_connection_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "config/brand_config.h"
#include "data/connections/oauth_connect_target.h"
#include "net/dio_client.h"

#include <QHostAddress>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>

namespace {

struct ServiceSeams {
    DioClient* client = nullptr;
    std::shared_ptr<DioClient> listClient;
    WebAuthenticatorFactory windows;
};

ServiceSeams& seams()
{
    static ServiceSeams instance;
    return instance;
}

DioClient& callClient()
{
    if (!seams().client)
        throw std::logic_error("OAuthConnectionService: no client installed");
    return *seams().client;
}

// Held by the list call until it is answered.
std::shared_ptr<DioClient> listCallClient()
{
    if (seams().listClient)
        return seams().listClient;
    return std::shared_ptr<DioClient>(std::shared_ptr<DioClient>(), &callClient());
}

QString authAddress(const QString& path)
{
    return DioClient::url(MicroserviceHost::auth, path);
}

QString authBase()
{
    QString base = DioClient::baseUrlFor(MicroserviceHost::auth);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void logFailure(const char* operation, std::exception_ptr error)
{
    debugPrint(OAuthConnectionService::logTag + QLatin1Char(' ') + QLatin1String(operation)
        + QStringLiteral(" error: ") + describeException(error));
}

// The list of a list reply: the first of `keys` of an object that holds a
// list, or the bare list itself; anything else is empty.
const Json& replyList(const Json& body, std::initializer_list<const char*> keys)
{
    static const Json empty = Json::array();
    if (body.is_array())
        return body;
    for (const char* key : keys) {
        if (const Json* list = json::find(body, key); list && list->is_array())
            return *list;
    }
    return empty;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void fillMissing(OAuthConnectResult& result, const QString& key, const QString& fallback)
{
    if (!result.contains(key))
        result.insert(key, fallback);
}

QString freshState()
{
    return WebAuthenticator::makeState();
}

} // namespace

const QString OAuthConnectionService::logTag = QStringLiteral("[OAuthConnectionService]");

OAuthConnectCancelled::OAuthConnectCancelled()
    : std::runtime_error("CANCELED: the connection window was closed")
{ }

OAuthConnectTimedOut::OAuthConnectTimedOut()
    : std::runtime_error("The connection window timed out")
{ }

OAuthConnectRefused::OAuthConnectRefused(const char* reason)
    : std::runtime_error(reason)
{ }

void OAuthConnectionService::setClient(DioClient* client)
{
    seams().client = client;
}

void OAuthConnectionService::setListClientOverride(std::shared_ptr<DioClient> client)
{
    seams().listClient = std::move(client);
}

void OAuthConnectionService::setListClientOverride(DioClient* client)
{
    seams().listClient = std::shared_ptr<DioClient>(std::shared_ptr<DioClient>(), client);
}

void OAuthConnectionService::setWebAuthenticatorFactory(WebAuthenticatorFactory factory)
{
    seams().windows = std::move(factory);
}

QCoro::Task<QList<ProductConnection>> OAuthConnectionService::fetchProductConnections()
{
    std::exception_ptr failure;
    try {
        const std::shared_ptr<DioClient> client = listCallClient();
        const HttpResponse response
            = co_await client->get(authAddress(QStringLiteral("/oauth/product-connections")));
        QList<ProductConnection> out;
        for (const Json& element : replyList(response.body(), { "data" }))
            out.append(ProductConnection::fromJson(element));
        co_return out;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure("fetchProductConnections", failure);
    co_return QList<ProductConnection> {};
}

QCoro::Task<QList<OAuthConnection>> OAuthConnectionService::fetchConnections()
{
    std::exception_ptr failure;
    try {
        const std::shared_ptr<DioClient> client = listCallClient();
        const HttpResponse response = co_await client->get(authAddress(QStringLiteral("/oauth/connections")));
        QList<OAuthConnection> out;
        for (const Json& element : replyList(response.body(), { "data", "connections" }))
            out.append(OAuthConnection::fromJson(element));
        co_return out;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure("fetchConnections", failure);
    co_return QList<OAuthConnection> {};
}

QUrl OAuthConnectionService::authorizationAddress(const QString& redirectUrl, const QString& state)
{
    const QString brand = QString::fromLatin1(QUrl::toPercentEncoding(BrandConfig::brandKey()));
    const QString text = authBase() + redirectUrl
        + (redirectUrl.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
        + QStringLiteral("origin=APP&brand=") + brand + QStringLiteral("&state=")
        + QString::fromLatin1(QUrl::toPercentEncoding(state));
    return QUrl(text, QUrl::StrictMode);
}

bool OAuthConnectionService::isAllowedAuthorizationAddress(const QUrl& address)
{
    if (!address.isValid() || address.isRelative() || !address.userInfo().isEmpty())
        return false;
    const QUrl host(authBase());
    if (!url_utils::sameOrigin(address, host))
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") && isLoopbackHost(address.host());
}

QCoro::Task<OAuthConnectResult> OAuthConnectionService::connect(
    QString provider, std::optional<QString> product)
{
    const QString state = freshState();
    Json body = Json::object();
    body["provider"] = json::toStd(provider);
    body["origin"] = "APP";
    body["brand"] = json::toStd(BrandConfig::brandKey());
    body["supportsPageSelection"] = true;
    if (product)
        body["product"] = json::toStd(*product);
    body["state"] = json::toStd(state);

    const HttpResponse response = co_await callClient().post(
        authAddress(QStringLiteral("/oauth/initiate-connection")), RequestBody(std::move(body)));
    const Json& reply = response.body();
    const std::optional<QString> token = json::lenientString(reply, "connectionToken");
    const std::optional<QString> redirect = json::lenientString(reply, "redirectUrl");
    if (!token || !redirect || token->isEmpty() || redirect->isEmpty())
        throw std::runtime_error("Failed to get connection token");

    const QUrl address = authorizationAddress(*redirect, state);
    if (!isAllowedAuthorizationAddress(address)) {
        debugPrint(logTag + QStringLiteral(" connect refused: the authorisation address is not on the ")
            + QStringLiteral("authentication host (") + url_utils::loggable(address) + QLatin1Char(')'));
        throw OAuthConnectRefused("The authorisation address is not on the authentication host");
    }

    const WebAuthenticatorFactory& factory = seams().windows;
    if (!factory)
        throw std::runtime_error("no web sign-in window is available");
    std::unique_ptr<WebAuthenticator> window = factory();
    if (!window)
        throw std::runtime_error("the web sign-in window could not be created");
    QUrl callback;
    try {
        callback = co_await window->authenticate(address, BrandConfig::callbackUrlScheme(), consentTimeout);
    } catch (const WebAuthCancelled&) {
        throw OAuthConnectCancelled();
    } catch (const WebAuthTimedOut&) {
        throw OAuthConnectTimedOut();
    }

    OAuthConnectResult result;
    const QUrlQuery query(callback);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        result.insert(key, value);
    if (!query.hasQueryItem(QStringLiteral("state")) || result.value(QStringLiteral("state")) != state) {
        debugPrint(
            logTag + QStringLiteral(" connect refused: the callback does not carry this request's state"));
        throw OAuthConnectRefused("The connection callback does not answer this request");
    }
    fillMissing(result, QStringLiteral("status"), QStringLiteral("error"));
    fillMissing(result, QStringLiteral("message"), QStringLiteral("Unknown result"));
    fillMissing(result, QStringLiteral("provider"), provider);
    co_return result;
}

namespace {

QCoro::Task<bool> postDisconnect(QString path, const char* operation)
{
    std::exception_ptr failure;
    try {
        co_await callClient().post(authAddress(path));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(operation, failure);
    co_return false;
}

} // namespace

QCoro::Task<bool> OAuthConnectionService::disconnectConnection(QString connectionId)
{
    return postDisconnect(
        QStringLiteral("/oauth/disconnect-connection/") + url_utils::pathSegment(connectionId),
        "disconnectConnection");
}

QCoro::Task<bool> OAuthConnectionService::disconnectProvider(QString provider)
{
    return postDisconnect(
        QStringLiteral("/oauth/disconnect/") + url_utils::pathSegment(provider), "disconnectProvider");
}

QCoro::Task<bool> OAuthConnectionService::disconnectProduct(QString product)
{
    return postDisconnect(
        QStringLiteral("/oauth/disconnect-product/") + url_utils::pathSegment(product), "disconnectProduct");
}

QCoro::Task<OAuthAvailableAssetsResult> OAuthConnectionService::fetchAvailableAssets(QString provider)
{
    const HttpResponse response = co_await callClient().get(authAddress(QStringLiteral("/oauth/connections/")
        + url_utils::pathSegment(provider) + QStringLiteral("/available-assets")));
    co_return OAuthAvailableAssetsResult::fromJson(json::asObject(response.body()));
}

QCoro::Task<OAuthAttachAssetsResult> OAuthConnectionService::attachAssets(
    QString provider, QStringList assetIds)
{
    Json ids = Json::array();
    for (const QString& id : assetIds)
        ids.push_back(json::toStd(id));
    Json body = Json::object();
    body["assetIds"] = std::move(ids);
    const HttpResponse response = co_await callClient().post(
        authAddress(QStringLiteral("/oauth/connections/") + url_utils::pathSegment(provider)
            + QStringLiteral("/attach-assets")),
        RequestBody(std::move(body)));
    co_return OAuthAttachAssetsResult::fromJson(json::asObject(response.body()));
}

QString OAuthConnectionService::providerKey(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("twitter") || lower == QLatin1String("twitter / x"))
        return QStringLiteral("twitter");
    if (lower == QLatin1String("google") || lower == QLatin1String("youtube"))
        return QStringLiteral("google");
    if (lower == QLatin1String("linkedincommunity") || lower == QLatin1String("linkedin community"))
        return QStringLiteral("linkedinCommunity");
    return lower;
}

OAuthConnectRequests OAuthConnectRequests::service()
{
    OAuthConnectRequests requests;
    requests.connect = [](QString provider, std::optional<QString> product) {
        return OAuthConnectionService::connect(std::move(provider), std::move(product));
    };
    requests.linkCheck = [] { return OAuthLinkCheckService::willHijackTwitterOAuth(); };
    requests.assets.fetch
        = [](QString provider) { return OAuthConnectionService::fetchAvailableAssets(std::move(provider)); };
    requests.assets.attach = [](QString provider, QStringList ids) {
        return OAuthConnectionService::attachAssets(std::move(provider), std::move(ids));
    };
    return requests;
}
