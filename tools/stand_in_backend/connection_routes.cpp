// OAuth connections of outside accounts (authentication host): the lists,
// the initiate call, a fake provider consent page that returns to the
// application's callback scheme, the pages of a connected account and the
// disconnects; and the health issues and preference routes (general API
// host) that the connection screens read.
// The owner starts with a few connections to look after: two Gmail
// mailboxes on one product, the calendar account, the business profile
// whose locations wait to be matched to branches, Slack, an X account
// connected once and then again on an account that was later disconnected
// (the provider still reads as connected), and a Facebook login whose Pages
// were not picked yet.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <memory>

namespace {

using Host = StandInBackend::Host;

struct StandInAsset {
    QString id;
    QString name;
    bool attached = false;
};

struct StandInConnection {
    QString id;
    QString provider;
    QString product; // empty for a provider-wide connection
    QString providerAccountId;
    QString label;
    bool connected = true;
    bool pendingSelection = false;
};

// A consent that was started and not yet answered.
struct PendingConsent {
    QString accountId;
    QString provider;
    QString product;
};

struct ConnectionBook {
    QHash<QString, QList<StandInConnection>> byAccount;
    QHash<QString, PendingConsent> pending; // by connection token
    QHash<QString, QList<StandInAsset>> assets; // by account id + "/" + provider
    QHash<QString, Json> notificationPrefs; // by account id
    QHash<QString, bool> transcriptDisclosure; // by account id
    int nextId = 1;
};

QString connectionText(const Json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
}

QString randomToken()
{
    QString token;
    for (int i = 0; i < 24; ++i)
        token += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
    return token;
}

bool choosesPages(const QString& provider)
{
    return provider == QLatin1String("facebook") || provider == QLatin1String("linkedin")
        || provider == QLatin1String("linkedinCommunity");
}

QList<StandInAsset> samplePages(const QString& provider)
{
    const QString brand
        = provider == QLatin1String("facebook") ? QStringLiteral("Facebook") : QStringLiteral("LinkedIn");
    return { { QStringLiteral("page-1"), QStringLiteral("Corner Bakery"), false },
        { QStringLiteral("page-2"), QStringLiteral("Corner Bakery — Events"), false },
        { QStringLiteral("page-3"), brand + QStringLiteral(" page of the founder"), true } };
}

// The application's callback scheme for a brand key ("tarvenix" gives
// "tarvenix-auth"); none for anything that is no plain brand key.
std::optional<QString> callbackScheme(const QString& brand)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z]{1,32}$"));
    if (!plain.match(brand).hasMatch())
        return std::nullopt;
    return brand + QStringLiteral("-auth");
}

QString callbackAddress(const QString& scheme, const QList<QPair<QString, QString>>& items)
{
    QUrlQuery query;
    for (const auto& [key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return scheme + QStringLiteral("://oauth-callback?") + query.toString(QUrl::FullyEncoded);
}

Json connectionJson(const StandInConnection& c)
{
    return Json { { "provider", json::toStd(c.provider) }, { "connected", c.connected },
        { "id", json::toStd(c.id) }, { "providerAccountId", json::toStd(c.providerAccountId) },
        { "pendingSelection", c.pendingSelection }, { "scope", "read write" } };
}

Json productConnectionsJson(const QList<StandInConnection>& connections)
{
    QList<QString> products;
    QHash<QString, Json> accounts;
    QSet<QString> pendingAssets;
    for (const StandInConnection& c : connections) {
        if (!c.connected)
            continue;
        const QString product = c.product.isEmpty() ? c.provider : c.product;
        // The Facebook login with the pages product also brings the linked
        // Instagram business account, listed under its own product key: the
        // key the onboarding pages check Instagram by.
        QStringList keys { product };
        if (product == QLatin1String("meta_facebook"))
            keys << QStringLiteral("meta_instagram");
        for (const QString& key : keys) {
            if (!products.contains(key)) {
                products.append(key);
                accounts.insert(key, Json::array());
            }
            if (c.pendingSelection)
                pendingAssets.insert(key);
            accounts[key].push_back(
                Json { { "id", json::toStd(c.id) }, { "providerAccountId", json::toStd(c.providerAccountId) },
                    { "accountLabel", json::toStd(c.label) } });
        }
    }
    Json out = Json::array();
    for (const QString& product : products) {
        const Json& list = accounts.value(product);
        out.push_back(Json { { "product", json::toStd(product) }, { "connected", true },
            { "accountCount", list.size() },
            { "status", pendingAssets.contains(product) ? "pending_assets" : "connected" },
            { "connections", list } });
    }
    return out;
}

// A provider or product key as a person reads it ("google_workspace_gmail":
// "Gmail"); a key this table lacks has its words capitalised.
QString wordsFor(const QString& key)
{
    static const QHash<QString, QString> names { { QStringLiteral("google_workspace"),
                                                     QStringLiteral("Google Workspace") },
        { QStringLiteral("google_workspace_gmail"), QStringLiteral("Gmail") },
        { QStringLiteral("google_workspace_calendar"), QStringLiteral("Google Calendar") },
        { QStringLiteral("google_business_profile"), QStringLiteral("Google Business Profile") },
        { QStringLiteral("google_youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("google"), QStringLiteral("Google") },
        { QStringLiteral("meta_facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("meta_instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("twitter"), QStringLiteral("X") }, { QStringLiteral("x"), QStringLiteral("X") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("zoho_crm"), QStringLiteral("Zoho CRM") },
        { QStringLiteral("hubspot"), QStringLiteral("HubSpot") } };
    const auto found = names.constFind(key.toLower());
    if (found != names.constEnd())
        return *found;
    QStringList words = key.split(QRegularExpression(QStringLiteral("[_\\s-]+")), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.isEmpty() ? QStringLiteral("this account") : words.join(u' ');
}

QString escapedText(const QString& text)
{
    return text.toHtmlEscaped();
}

StandInReply consentPage(StandInBackend& backend, ConnectionBook& book, const StandInRequest& request)
{
    const QString token = request.params.value(QStringLiteral("token"));
    const auto it = book.pending.constFind(token);
    if (it == book.pending.constEnd())
        return StandInReply::error(
            404, QStringLiteral("unknown_consent"), QStringLiteral("No such connection request"));
    QUrlQuery carry;
    carry.addQueryItem(QStringLiteral("state"),
        QString::fromLatin1(QUrl::toPercentEncoding(request.queryValue(QStringLiteral("state")))));
    carry.addQueryItem(QStringLiteral("brand"),
        QString::fromLatin1(QUrl::toPercentEncoding(request.queryValue(QStringLiteral("brand")))));
    const QString base
        = QStringLiteral("/oauth/consent/") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    const QString allow = base + QStringLiteral("/allow?") + carry.toString(QUrl::FullyEncoded);
    const QString deny = base + QStringLiteral("/deny?") + carry.toString(QUrl::FullyEncoded);
    const QString what = it->product.isEmpty() ? it->provider : it->product;
    // The accounts of this provider the caller's workspace has trouble
    // with: signing into one of them reconnects that one alone.
    QString accounts;
    for (const Json& issue : backend.worldOf(it->accountId).healthIssues) {
        const QString named = QString::fromStdString(issue.value("providerAccountId", std::string()));
        if (named.isEmpty() || issue.value("provider", std::string()) != it->provider.toStdString())
            continue;
        QUrlQuery as = carry;
        as.addQueryItem(QStringLiteral("account"), QString::fromLatin1(QUrl::toPercentEncoding(named)));
        accounts += QStringLiteral("<li><a href=\"")
            + escapedText(base + QStringLiteral("/allow?") + as.toString(QUrl::FullyEncoded))
            + QStringLiteral("\">Continue as ") + escapedText(named) + QStringLiteral("</a></li>");
    }
    if (!accounts.isEmpty())
        accounts = QStringLiteral("<ul>") + accounts + QStringLiteral("</ul>");
    return StandInReply::html(200,
        QStringLiteral("<!doctype html><html><head><title>Stand-in consent</title></head><body>"
                       "<h1>Connect ")
            + escapedText(wordsFor(what))
            + QStringLiteral(
                "</h1><p>The stand-in provider asks whether the assistant may use this account.</p>"
                "<p><a href=\"")
            + escapedText(allow) + QStringLiteral("\">Allow</a> · <a href=\"") + escapedText(deny)
            + QStringLiteral("\">Deny</a></p>") + accounts + QStringLiteral("</body></html>"));
}

StandInReply answerConsent(
    StandInBackend& backend, ConnectionBook& book, const StandInRequest& request, bool allowed)
{
    const QString token = request.params.value(QStringLiteral("token"));
    const std::optional<QString> scheme = callbackScheme(request.queryValue(QStringLiteral("brand")));
    if (!scheme)
        return StandInReply::error(400, QStringLiteral("invalid_brand"), QStringLiteral("Unknown brand"));
    if (!book.pending.contains(token))
        return StandInReply::error(
            404, QStringLiteral("unknown_consent"), QStringLiteral("No such connection request"));
    const PendingConsent consent = book.pending.take(token);
    const QString state = request.queryValue(QStringLiteral("state"));
    if (!allowed) {
        return StandInReply::redirect(callbackAddress(*scheme,
            { { QStringLiteral("status"), QStringLiteral("error") },
                { QStringLiteral("error"), QStringLiteral("access_denied") },
                { QStringLiteral("message"), QStringLiteral("The connection was declined.") },
                { QStringLiteral("provider"), consent.provider }, { QStringLiteral("state"), state } }));
    }
    StandInConnection connection;
    connection.id = QStringLiteral("conn-") + QString::number(book.nextId++);
    connection.provider = consent.provider;
    connection.product = consent.product;
    // "account": the provider account signed into (a reconnect of it);
    // without one, a new account.
    const QString signedInto = request.queryValue(QStringLiteral("account"));
    connection.providerAccountId
        = signedInto.isEmpty() ? QStringLiteral("acct-") + connection.id : signedInto;
    connection.label = signedInto.isEmpty()
        ? wordsFor(consent.product.isEmpty() ? consent.provider : consent.product)
            + QStringLiteral(" account")
        : signedInto;
    connection.pendingSelection = choosesPages(consent.provider);
    book.byAccount[consent.accountId].append(connection);
    if (connection.pendingSelection)
        book.assets.insert(
            consent.accountId + QLatin1Char('/') + consent.provider, samplePages(consent.provider));
    backend.print(QStringLiteral("[stand-in] connected ") + connection.label + QStringLiteral(" (")
        + connection.id + QLatin1Char(')'));
    backend.connectionMade(consent.accountId, consent.provider, consent.product, signedInto);
    QList<QPair<QString, QString>> items { { QStringLiteral("status"), QStringLiteral("success") },
        { QStringLiteral("message"), QStringLiteral("Connected") },
        { QStringLiteral("provider"), consent.provider }, { QStringLiteral("connectionId"), connection.id },
        { QStringLiteral("state"), state } };
    if (connection.pendingSelection)
        items.append({ QStringLiteral("pendingSelection"), QStringLiteral("true") });
    return StandInReply::redirect(callbackAddress(*scheme, items));
}

// Every route below needs a signed-in caller; `handle` runs with its account id.
template<typename Handle> StandInRouter::Handler signedIn(StandInBackend& backend, Handle handle)
{
    return [&backend, handle](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return handle(request, caller.account->id);
    };
}

Json defaultNotificationPrefs()
{
    return Json {
        { "version", 1 },
        { "categories",
            { { "approvals", { { "push", true }, { "email", true }, { "inApp", true } } },
                { "mentions", { { "push", true }, { "email", false }, { "inApp", true } } } } },
        { "digest",
            { { "emailEnabled", true }, { "morningHour", 8 }, { "middayHour", 13 }, { "eveningHour", 19 } } }
    };
}

Json notificationCatalog()
{
    return Json::array({ Json { { "key", "approvals" }, { "label", "Approvals" },
                             { "description", "Drafts and actions waiting for your yes." },
                             { "defaultChannels",
                                 { { "push", true }, { "email", true }, { "inApp", true } } },
                             { "alwaysFires", true } },
        Json { { "key", "mentions" }, { "label", "Mentions" }, { "description", "People talking about you." },
            { "defaultChannels", { { "push", true }, { "email", false }, { "inApp", true } } },
            { "defaultMinRelevance", 8 } },
        // No saved preferences: the page shows these defaults.
        Json { { "key", "developments" }, { "label", "Developments" },
            { "description", "Stories that moved since you last looked." },
            { "defaultChannels", { { "push", true }, { "email", true }, { "inApp", true } } },
            { "defaultMinRelevance", 7 } },
        // Saving this one with "Email me" on fails (the stand-in's failed save).
        Json { { "key", "raw_feed" }, { "label", "Raw feed posts" },
            { "description", "Everything I pick up, before I sort it. Email for these is refused here." },
            { "defaultChannels", { { "push", false }, { "email", false }, { "inApp", true } } } },
        // Not the user's to change: no card.
        Json { { "key", "security" }, { "label", "Security" },
            { "description", "Sign-ins and password changes." },
            { "defaultChannels", { { "push", true }, { "email", true }, { "inApp", true } } },
            { "userConfigurable", false }, { "alwaysFires", true } } });
}

} // namespace

namespace {

void seedOwnerConnections(ConnectionBook& book)
{
    const QString owner = QStringLiteral("user-owner");
    const auto seeded = [](const char* id, const char* provider, const char* product, const char* accountId,
                            const char* label) {
        StandInConnection c;
        c.id = QString::fromLatin1(id);
        c.provider = QString::fromLatin1(provider);
        c.product = QString::fromLatin1(product);
        c.providerAccountId = QString::fromLatin1(accountId);
        c.label = QString::fromLatin1(label);
        return c;
    };
    QList<StandInConnection>& list = book.byAccount[owner];
    list << seeded(
        "conn-gws", "google_workspace", "google_workspace_gmail", "owner@vesk.local", "Olivia (work)")
         << seeded("conn-gws-2", "google_workspace", "google_workspace_gmail", "orders@vesk.local",
                "orders@vesk.local")
         << seeded("conn-gcal", "google_workspace", "google_workspace_calendar", "owner@vesk.local",
                "Olivia (calendar)")
         << seeded("conn-gbp", "google_business_profile", "google_business_profile", "Olivia's Bakery",
                "Olivia's Bakery")
         << seeded("conn-slack", "slack", "", "T0BAKERY", "Bakery team")
         << seeded("conn-x-1", "twitter", "", "@oliviasbakery", "@oliviasbakery");
    StandInConnection gone = seeded("conn-x-2", "twitter", "", "@oliviasbakery_old", "@oliviasbakery_old");
    gone.connected = false;
    list << gone;
    StandInConnection facebook
        = seeded("conn-fb", "facebook", "meta_facebook", "fb-olivia", "Olivia's Bakery");
    facebook.pendingSelection = true;
    list << facebook;
    book.assets.insert(owner + QStringLiteral("/facebook"), samplePages(QStringLiteral("facebook")));
}

} // namespace

void registerConnectionRoutes(StandInBackend& backend)
{
    auto book = std::make_shared<ConnectionBook>();
    seedOwnerConnections(*book);
    StandInRouter& auth = backend.router(Host::auth);
    StandInRouter& api = backend.router(Host::api);
    backend.setConnectionLookup([book](const QString& account, const QString& provider) {
        for (const StandInConnection& c : book->byAccount.value(account)) {
            if (c.connected && !c.pendingSelection && c.provider.compare(provider, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
    backend.setConnectionCounter([book](const QString& account) {
        int count = 0;
        for (const StandInConnection& c : book->byAccount.value(account))
            count += c.connected && !c.pendingSelection ? 1 : 0;
        return count;
    });
    backend.setConnectionFiler([book](const QString& account, const StandInBackend::SavedConnection& saved) {
        QList<StandInConnection>& list = book->byAccount[account];
        list.removeIf([&saved](const StandInConnection& c) { return c.id == saved.id; });
        StandInConnection connection;
        connection.id = saved.id;
        connection.provider = saved.provider;
        connection.providerAccountId = saved.providerAccountId;
        connection.label = saved.providerAccountId;
        list.append(connection);
    });

    auth.on("GET", QStringLiteral("/oauth/connections"),
        signedIn(backend, [book](const StandInRequest&, const QString& account) {
            Json list = Json::array();
            for (const StandInConnection& c : book->byAccount.value(account))
                list.push_back(connectionJson(c));
            return StandInReply::json(200, Json { { "data", list } });
        }));
    auth.on("GET", QStringLiteral("/oauth/product-connections"),
        signedIn(backend, [book](const StandInRequest&, const QString& account) {
            return StandInReply::json(
                200, Json { { "data", productConnectionsJson(book->byAccount.value(account)) } });
        }));
    auth.on("POST", QStringLiteral("/oauth/initiate-connection"),
        signedIn(backend, [book](const StandInRequest& request, const QString& account) {
            const Json body = request.json();
            const QString provider = connectionText(body, "provider");
            if (provider.isEmpty())
                return StandInReply::error(
                    400, QStringLiteral("missing_provider"), QStringLiteral("provider is required"));
            const QString token = randomToken();
            book->pending.insert(
                token, PendingConsent { account, provider, connectionText(body, "product") });
            return StandInReply::json(200,
                Json { { "connectionToken", json::toStd(token) },
                    { "redirectUrl", json::toStd(QStringLiteral("/oauth/consent/") + token) } });
        }));
    // The consent pages are opened by the web window, without a bearer token:
    // the connection token stands for the caller.
    auth.on("GET", QStringLiteral("/oauth/consent/:token"),
        [&backend, book](const StandInRequest& request) { return consentPage(backend, *book, request); });
    auth.on("GET", QStringLiteral("/oauth/consent/:token/allow"),
        [&backend, book](
            const StandInRequest& request) { return answerConsent(backend, *book, request, true); });
    auth.on(
        "GET", QStringLiteral("/oauth/consent/:token/deny"), [&backend, book](const StandInRequest& request) {
            return answerConsent(backend, *book, request, false);
        });

    auth.on("GET", QStringLiteral("/oauth/connections/:provider/available-assets"),
        signedIn(backend, [book](const StandInRequest& request, const QString& account) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            const auto it = book->assets.constFind(account + QLatin1Char('/') + provider);
            if (it == book->assets.constEnd())
                return StandInReply::error(
                    404, QStringLiteral("not_connected"), QStringLiteral("No such account"));
            Json assets = Json::array();
            for (const StandInAsset& asset : *it)
                assets.push_back(Json { { "id", json::toStd(asset.id) }, { "name", json::toStd(asset.name) },
                    { "attached", asset.attached } });
            return StandInReply::json(200,
                Json {
                    { "provider", json::toStd(provider) }, { "source", "stand-in" }, { "assets", assets } });
        }));
    auth.on("POST", QStringLiteral("/oauth/connections/:provider/attach-assets"),
        signedIn(backend, [book](const StandInRequest& request, const QString& account) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            const auto it = book->assets.find(account + QLatin1Char('/') + provider);
            if (it == book->assets.end())
                return StandInReply::error(
                    404, QStringLiteral("not_connected"), QStringLiteral("No such account"));
            QStringList ids;
            const Json body = request.json();
            if (auto list = body.find("assetIds"); list != body.end() && list->is_array()) {
                for (const Json& id : *list) {
                    if (id.is_string())
                        ids.append(json::toQString(id.get<std::string>()));
                }
            }
            int attached = 0;
            for (StandInAsset& asset : *it) {
                if (ids.contains(asset.id) && !asset.attached) {
                    asset.attached = true;
                    ++attached;
                }
            }
            for (StandInConnection& c : book->byAccount[account]) {
                if (c.provider == provider)
                    c.pendingSelection = false;
            }
            return StandInReply::json(200,
                Json { { "provider", json::toStd(provider) }, { "attached", attached },
                    { "attachedWithoutToken", 0 }, { "total", it->size() }, { "message", "Pages added" } });
        }));

    auto disconnect
        = [book](const QString& account, const std::function<bool(const StandInConnection&)>& matches) {
              QList<StandInConnection>& list = book->byAccount[account];
              list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
              return StandInReply::json(200, Json { { "status", "success" } });
          };
    auth.on("POST", QStringLiteral("/oauth/disconnect-connection/:id"),
        signedIn(backend, [disconnect](const StandInRequest& request, const QString& account) {
            const QString id = request.params.value(QStringLiteral("id"));
            return disconnect(account, [&id](const StandInConnection& c) { return c.id == id; });
        }));
    auth.on("POST", QStringLiteral("/oauth/disconnect/:provider"),
        signedIn(backend, [disconnect](const StandInRequest& request, const QString& account) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            return disconnect(
                account, [&provider](const StandInConnection& c) { return c.provider == provider; });
        }));
    auth.on("POST", QStringLiteral("/oauth/disconnect-product/:product"),
        signedIn(backend, [disconnect](const StandInRequest& request, const QString& account) {
            const QString product = request.params.value(QStringLiteral("product"));
            return disconnect(
                account, [&product](const StandInConnection& c) { return c.product == product; });
        }));

    // The health report ("/bios/connections/health-issues") is seeded with the
    // system alerts, in routes/inbox_routes.cpp.
    api.on("GET", QStringLiteral("/user/notification-preferences"),
        signedIn(backend, [book](const StandInRequest&, const QString& account) {
            const Json prefs = book->notificationPrefs.value(account, defaultNotificationPrefs());
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "prefs", prefs }, { "catalog", notificationCatalog() } } } });
        }));
    api.on("PUT", QStringLiteral("/user/notification-preferences"),
        signedIn(backend, [book](const StandInRequest& request, const QString& account) {
            Json prefs = book->notificationPrefs.value(account, defaultNotificationPrefs());
            const Json patch = request.json();
            if (auto categories = patch.find("categories");
                categories != patch.end() && categories->is_object()) {
                if (auto raw = categories->find("raw_feed");
                    raw != categories->end() && raw->is_object() && raw->value("email", false)) {
                    return StandInReply::error(500, QStringLiteral("SAVE_FAILED"),
                        QStringLiteral("The stand-in refuses e-mail for raw feed posts."));
                }
            }
            if (auto categories = patch.find("categories");
                categories != patch.end() && categories->is_object()) {
                for (auto it = categories->begin(); it != categories->end(); ++it)
                    prefs["categories"][it.key()] = it.value();
            }
            if (auto digest = patch.find("digest"); digest != patch.end() && digest->is_object())
                prefs["digest"] = *digest;
            book->notificationPrefs.insert(account, prefs);
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "prefs", prefs } } } });
        }));
    api.on("GET", QStringLiteral("/user/voice-preferences"),
        signedIn(backend, [book](const StandInRequest&, const QString& account) {
            return StandInReply::json(200,
                Json { { "status", "ok" },
                    { "data",
                        { { "prefs",
                            { { "transcriptDisclosure",
                                book->transcriptDisclosure.value(account) } } } } } });
        }));
    api.on("PUT", QStringLiteral("/user/voice-preferences"),
        signedIn(backend, [book](const StandInRequest& request, const QString& account) {
            const Json body = request.json();
            auto value = body.find("transcriptDisclosure");
            if (value == body.end() || !value->is_boolean())
                return StandInReply::error(400, QStringLiteral("invalid_body"),
                    QStringLiteral("transcriptDisclosure must be a boolean"));
            book->transcriptDisclosure.insert(account, value->get<bool>());
            return StandInReply::json(200,
                Json { { "status", "ok" },
                    { "data", { { "prefs", { { "transcriptDisclosure", value->get<bool>() } } } } } });
        }));
    // The consent is kept on the account, so the next session read has it.
    api.on("PUT", QStringLiteral("/user/ai-consent"),
        signedIn(backend, [&backend](const StandInRequest& request, const QString&) {
            const Json consent { { "granted", true }, { "requiresConsent", false }, { "version", 1 },
                { "grantedAt", json::toStd(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) } };
            if (StandInAccount* account = backend.authenticate(request).account)
                account->sessionContext["aiConsent"] = consent;
            return StandInReply::json(200, Json { { "status", "success" }, { "data", consent } });
        }));
}
