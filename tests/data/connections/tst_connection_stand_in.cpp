#include "connection_test_util.h"
#include "data/connections/preference_repositories.h"
#include "stand_in_backend.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

namespace {

// Plays the leader on the stand-in's consent page: opens it, follows its
// "Allow" (or "Deny") link and hands back where the page sends the browser.
class StandInConsentBrowser : public WebAuthenticator {
public:
    explicit StandInConsentBrowser(QString choice)
        : _choice(std::move(choice))
    { }

    QCoro::Task<QUrl> authenticate(QUrl address, QString, std::chrono::seconds) override
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> page(network.get(QNetworkRequest(address)));
        co_await page.get();
        const QString html = QString::fromUtf8(page->readAll());
        const QRegularExpression link(
            QStringLiteral("<a href=\"([^\"]+)\">") + _choice + QStringLiteral("</a>"));
        const QRegularExpressionMatch match = link.match(html);
        if (!match.hasMatch())
            throw std::runtime_error("the consent page has no such link");
        const QString href = match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QNetworkRequest follow(address.resolved(QUrl(href)));
        follow.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> answer(network.get(follow));
        co_await answer.get();
        co_return QUrl(QString::fromUtf8(answer->rawHeader("Location")));
    }

private:
    QString _choice;
};

} // namespace

class TstConnectionStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<ConnectionFixture> _f;
    std::unique_ptr<StandInBackend> _backend;

    void consentWith(const QString& choice)
    {
        OAuthConnectionService::setWebAuthenticatorFactory(
            [choice] { return std::unique_ptr<WebAuthenticator>(new StandInConsentBrowser(choice)); });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ConnectionFixture>();
        QVERIFY(_f->start());
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        using Host = StandInBackend::Host;
        EnvConfig::overrideBaseUrlsForTesting(_backend->baseUrl(Host::api).toString(),
            _backend->baseUrl(Host::auth).toString(), _backend->baseUrl(Host::sm).toString(),
            _backend->baseUrl(Host::ai).toString());
        _f->client = std::make_unique<DioClient>();
        _f->client->setUi(_f->ui);
        runTask(_f->client->init());
        OAuthConnectionService::setClient(_f->client.get());
        const StandInAccount& account = _backend->accounts().all().first();
        const auto tokens = _backend->accounts().issue(account.id, BrandConfig::brandKey());
        _f->storeTokens(tokens.accessToken, tokens.refreshToken);
    }
    void cleanup()
    {
        _f.reset();
        _backend.reset();
    }

    // The owner's seeded book: two Gmail mailboxes on one product, an X
    // account followed by a disconnected one, a Facebook login whose Pages
    // wait to be picked; only finished connections count for other routes.
    void ownerStartsWithTheSeededConnections()
    {
        const QList<OAuthConnection> connections = runTask(OAuthConnectionService::fetchConnections());
        QStringList seen;
        for (const OAuthConnection& c : connections)
            seen << c.provider + QLatin1Char(':') + c.id.value_or(QString())
                    + (c.connected ? QString() : QStringLiteral(" (off)"))
                    + (c.pendingSelection ? QStringLiteral(" (pick)") : QString());
        QCOMPARE(seen,
            QStringList({ "google_workspace:conn-gws", "google_workspace:conn-gws-2",
                "google_workspace:conn-gcal", "google_business_profile:conn-gbp", "slack:conn-slack",
                "twitter:conn-x-1", "twitter:conn-x-2 (off)", "facebook:conn-fb (pick)" }));

        QHash<QString, ProductConnection> products;
        for (const ProductConnection& p : runTask(OAuthConnectionService::fetchProductConnections()))
            products.insert(p.product, p);
        const ProductConnection gmail = products.value(QStringLiteral("google_workspace_gmail"));
        QCOMPARE(gmail.accountCount, 2);
        QCOMPARE(gmail.connections.size(), 2);
        QCOMPARE(gmail.connections.at(1).providerAccountId, std::optional<QString>("orders@vesk.local"));
        QCOMPARE(gmail.status, QStringLiteral("connected"));
        // The disconnected X account is not counted.
        QCOMPARE(products.value(QStringLiteral("twitter")).accountCount, 1);
        QCOMPARE(products.value(QStringLiteral("meta_facebook")).status, QStringLiteral("pending_assets"));
        QCOMPARE(products.value(QStringLiteral("meta_instagram")).status, QStringLiteral("pending_assets"));

        QVERIFY(_backend->hasConnection(QStringLiteral("user-owner"), QStringLiteral("twitter")));
        QVERIFY(!_backend->hasConnection(QStringLiteral("user-owner"), QStringLiteral("facebook")));

        // Picking the pending Pages finishes the Facebook connection.
        const OAuthAvailableAssetsResult assets
            = runTask(OAuthConnectionService::fetchAvailableAssets(QStringLiteral("facebook")));
        QCOMPARE(assets.assets.size(), 3);
        QCOMPARE(runTask(OAuthConnectionService::attachAssets(
                             QStringLiteral("facebook"), { assets.assets.first().id }))
                     .attached,
            1);
        QVERIFY(_backend->hasConnection(QStringLiteral("user-owner"), QStringLiteral("facebook")));
        for (const ProductConnection& p : runTask(OAuthConnectionService::fetchProductConnections()))
            QCOMPARE(p.status, QStringLiteral("connected"));
    }

    void connectsPicksPagesAndDisconnects()
    {
        consentWith(QStringLiteral("Allow"));
        // The owner's seeded connections stay as they are.
        const qsizetype seeded = runTask(OAuthConnectionService::fetchConnections()).size();
        // The seeded Facebook login goes first: the one made here is the only one.
        QVERIFY(runTask(OAuthConnectionService::disconnectProvider(QStringLiteral("facebook"))));
        QCOMPARE(runTask(OAuthConnectionService::fetchConnections()).size(), seeded - 1);
        const qsizetype products = runTask(OAuthConnectionService::fetchProductConnections()).size();

        const OAuthConnectResult result
            = runTask(OAuthConnectionService::connect(QStringLiteral("facebook")));
        QCOMPARE(result.value("status"), QStringLiteral("success"));
        QCOMPARE(result.value("pendingSelection"), QStringLiteral("true"));
        const QString id = result.value("connectionId");
        QVERIFY(!id.isEmpty());

        const QList<OAuthConnection> connections = runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(connections.size(), seeded);
        QCOMPARE(connections.last().id, std::optional<QString>(id));
        QVERIFY(connections.last().pendingSelection);
        QCOMPARE(runTask(OAuthConnectionService::fetchProductConnections()).size(), products + 1);

        const OAuthAvailableAssetsResult assets
            = runTask(OAuthConnectionService::fetchAvailableAssets(QStringLiteral("facebook")));
        QCOMPARE(assets.assets.size(), 3);
        QVERIFY(assets.assets.last().attached);
        const OAuthAttachAssetsResult attached = runTask(OAuthConnectionService::attachAssets(
            QStringLiteral("facebook"), { assets.assets.at(0).id, assets.assets.at(1).id }));
        QCOMPARE(attached.attached, 2);
        QVERIFY(!runTask(OAuthConnectionService::fetchConnections()).last().pendingSelection);

        QVERIFY(runTask(OAuthConnectionService::disconnectConnection(id)));
        QCOMPARE(runTask(OAuthConnectionService::fetchConnections()).size(), seeded - 1);
    }

    void preferencesRoundTrip()
    {
        NotificationPreferencesRepository notifications(_f->client.get());
        const NotificationPreferencesResponse fetched = runTask(notifications.fetch());
        QVERIFY(!fetched.catalog.isEmpty());
        CategoryPrefs quiet;
        quiet.push = false;
        DigestPrefs digest;
        digest.eveningHour = 21;
        const NotificationPrefs stored = runTask(notifications.update(
            Json { { "categories", { { "mentions", quiet.toJson() } } }, { "digest", digest.toJson() } }));
        const auto mentions = stored.categories.constFind(QStringLiteral("mentions"));
        QVERIFY(mentions != stored.categories.cend());
        QVERIFY(*mentions == quiet);
        QCOMPARE(stored.digest.eveningHour, 21);
        QVERIFY(runTask(notifications.fetch()).prefs == stored);

        VoicePreferencesRepository voice(_f->client.get());
        QVERIFY(!runTask(voice.fetch()));
        QVERIFY(runTask(voice.update(true)));
        QVERIFY(runTask(voice.fetch()));

        QVERIFY(runTask(AiConsentRepository(_f->client.get()).grant()).granted);
    }

    void declinedConsentComesBackAsAFailure()
    {
        const qsizetype before = runTask(OAuthConnectionService::fetchConnections()).size();
        consentWith(QStringLiteral("Deny"));
        const OAuthConnectResult result = runTask(OAuthConnectionService::connect(QStringLiteral("twitter")));
        QCOMPARE(result.value("status"), QStringLiteral("error"));
        QCOMPARE(result.value("error"), QStringLiteral("access_denied"));
        QCOMPARE(runTask(OAuthConnectionService::fetchConnections()).size(), before);
    }
};

VESK_TEST_MAIN(TstConnectionStandIn)
#include "tst_connection_stand_in.moc"
