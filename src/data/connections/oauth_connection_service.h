#pragma once

#include "data/connections/connection_records.h"
#include "platform/web_authenticator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class DioClient;

// What the consent callback reported: every query parameter of the callback
// address, with "status" ("success" or a failure; "error" when absent),
// "message" ("Unknown result" when absent) and "provider" (the provider that
// was asked for when absent) always set. Other keys when sent:
// "connectionId", "pendingSelection" ("true" while the account waits for its
// pages to be chosen), "assetOutcome" ("no_pages", "pages_fetch_failed"),
// "error" ("access_denied").
using OAuthConnectResult = QMap<QString, QString>;

// The user closed the consent window. Its text contains "CANCELED".
class OAuthConnectCancelled : public std::runtime_error {
public:
    OAuthConnectCancelled();
};

// The consent window gave up after its time limit.
class OAuthConnectTimedOut : public std::runtime_error {
public:
    OAuthConnectTimedOut();
};

// The round trip was not ours or not safe: the callback did not carry the
// state this client sent, or the server named an authorisation address
// outside the authentication host.
class OAuthConnectRefused : public std::runtime_error {
public:
    explicit OAuthConnectRefused(const char* reason);
};

// The client's one gateway to the authentication host for the OAuth
// connections of outside accounts. Stateless: every call is static.
//
// connect() runs the provider's consent in the web sign-in window the
// application installs (setWebAuthenticatorFactory(), the one the web sign-in
// uses). Every round
// trip carries a fresh random "state" (in the initiate request and on the
// authorisation address); a callback without that state is refused. Only an
// https address on the authentication host is opened (plain http only when
// the authentication host itself is a loopback http address, as in a local
// build against the stand-in).
//
// Path segments (connection ids, provider and product keys) are
// percent-encoded, so that a key never changes which path is called.
class OAuthConnectionService {
public:
    static constexpr std::chrono::seconds consentTimeout { 300 };
    static const QString logTag; // "[OAuthConnectionService]"

    // GET "/oauth/product-connections": the "data" list of an object, or a
    // bare list. Never throws: any failure (a malformed element included) is
    // logged and gives an empty list.
    static QCoro::Task<QList<ProductConnection>> fetchProductConnections();
    // GET "/oauth/connections": "data", else "connections", else empty; or a
    // bare list. Never throws, like fetchProductConnections().
    static QCoro::Task<QList<OAuthConnection>> fetchConnections();

    // POST "/oauth/initiate-connection", then the consent in the web sign-in
    // window. Throws the client's HttpError, std::runtime_error("Failed to
    // get connection token") for a reply without token or redirect address,
    // OAuthConnectCancelled, OAuthConnectTimedOut and OAuthConnectRefused. A
    // callback that reports a failure does not throw.
    static QCoro::Task<OAuthConnectResult> connect(QString provider, std::optional<QString> product = {});

    // POST the disconnects; true on success, false (logged) on any failure.
    static QCoro::Task<bool> disconnectConnection(QString connectionId);
    static QCoro::Task<bool> disconnectProvider(QString provider);
    static QCoro::Task<bool> disconnectProduct(QString product);

    // The pages of a freshly connected account and attaching the chosen ones.
    // Failures propagate (HttpError, json::TypeError).
    static QCoro::Task<OAuthAvailableAssetsResult> fetchAvailableAssets(QString provider);
    static QCoro::Task<OAuthAttachAssetsResult> attachAssets(QString provider, QStringList assetIds);

    // A connector's display name as a provider key ("Twitter / X" gives
    // "twitter", "YouTube" "google"); lower-cased, not trimmed.
    static QString providerKey(const QString& name);

    // The address the consent window opens: the authentication host, the
    // server's redirect path, then "origin=APP&brand=<brand>&state=<state>".
    static QUrl authorizationAddress(const QString& redirectUrl, const QString& state);
    // Whether connect() may open `address` (see the class comment).
    static bool isAllowedAuthorizationAddress(const QUrl& address);

    // --- Seams, installed by the application at start-up: the client of
    // every call (a call without one fails); the client the two list calls
    // use while an onboarding rehearsal runs (shared: a list call under way
    // keeps it alive; a plain pointer is not owned); the consent window.
    static void setClient(DioClient* client);
    static void setListClientOverride(std::shared_ptr<DioClient> client);
    static void setListClientOverride(DioClient* client);
    static void setWebAuthenticatorFactory(WebAuthenticatorFactory factory);
};

// Where the asset picker reads and attaches the pages of a connected account.
struct OAuthAssetSource {
    std::function<QCoro::Task<OAuthAvailableAssetsResult>(QString provider)> fetch;
    std::function<QCoro::Task<OAuthAttachAssetsResult>(QString provider, QStringList ids)> attach;
};

// What the connect widgets send (the in-place connect, the connect flow, the
// X link guard, the asset picker), as the functions their owner hands them.
struct OAuthConnectRequests {
    // The consent round trip (OAuthConnectionService::connect's contract).
    using Connect
        = std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)>;
    Connect connect;
    // Whether the X app would capture the X sign-in redirect.
    std::function<QCoro::Task<bool>()> linkCheck;
    OAuthAssetSource assets;

    // Over OAuthConnectionService and OAuthLinkCheckService.
    static OAuthConnectRequests service();
};
