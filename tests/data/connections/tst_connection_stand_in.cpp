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

    void connectsPicksPagesAndDisconnects()
    {
        consentWith(QStringLiteral("Allow"));
        QVERIFY(runTask(OAuthConnectionService::fetchConnections()).isEmpty());

        const OAuthConnectResult result
            = runTask(OAuthConnectionService::connect(QStringLiteral("facebook")));
        QCOMPARE(result.value("status"), QStringLiteral("success"));
        QCOMPARE(result.value("pendingSelection"), QStringLiteral("true"));
        const QString id = result.value("connectionId");
        QVERIFY(!id.isEmpty());

        const QList<OAuthConnection> connections = runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(connections.size(), 1);
        QCOMPARE(connections.first().id, std::optional<QString>(id));
        QVERIFY(connections.first().pendingSelection);
        QCOMPARE(runTask(OAuthConnectionService::fetchProductConnections()).size(), 1);

        const OAuthAvailableAssetsResult assets
            = runTask(OAuthConnectionService::fetchAvailableAssets(QStringLiteral("facebook")));
        QCOMPARE(assets.assets.size(), 3);
        QVERIFY(assets.assets.last().attached);
        const OAuthAttachAssetsResult attached = runTask(OAuthConnectionService::attachAssets(
            QStringLiteral("facebook"), { assets.assets.at(0).id, assets.assets.at(1).id }));
        QCOMPARE(attached.attached, 2);
        QVERIFY(!runTask(OAuthConnectionService::fetchConnections()).first().pendingSelection);

        QVERIFY(runTask(OAuthConnectionService::disconnectConnection(id)));
        QVERIFY(runTask(OAuthConnectionService::fetchConnections()).isEmpty());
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
        consentWith(QStringLiteral("Deny"));
        const OAuthConnectResult result = runTask(OAuthConnectionService::connect(QStringLiteral("twitter")));
        QCOMPARE(result.value("status"), QStringLiteral("error"));
        QCOMPARE(result.value("error"), QStringLiteral("access_denied"));
        QVERIFY(runTask(OAuthConnectionService::fetchConnections()).isEmpty());
    }
};

VESK_TEST_MAIN(TstConnectionStandIn)
#include "tst_connection_stand_in.moc"
