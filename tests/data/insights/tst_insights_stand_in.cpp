#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/insights/ads_view_model.h"
#include "data/insights/analytics_view_model.h"
#include "data/insights/audit_service.h"
#include "data/insights/competitor_service.h"
#include "data/insights/content_service.h"
#include "data/insights/reports_service.h"
#include "data/insights/sm_account_service.h"
#include "data/insights/world_tracking.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in_backend.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

// The outside-data clients against the local stand-in: what the ads,
// analytics and reports pages of a local build read.
class TstInsightsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInBackend> _backend;
    std::shared_ptr<MemorySecureStore> _secure = std::make_shared<MemorySecureStore>();

private Q_SLOTS:
    void initTestCase()
    {
        setDebugPrint([](const QString&) {});
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        EnvConfig::overrideBaseUrlsForTesting(_backend->baseUrl(StandInBackend::Host::api).toString(),
            _backend->baseUrl(StandInBackend::Host::auth).toString(),
            _backend->baseUrl(StandInBackend::Host::sm).toString(),
            _backend->baseUrl(StandInBackend::Host::ai).toString());
        SecureStore::setInstance(_secure);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        runTask(DioClient::instance().init());
        StandInAccount* owner = _backend->accounts().byEmail(QStringLiteral("owner@vesk.local"));
        QVERIFY(owner);
        const auto tokens = _backend->accounts().issue(owner->id, QString());
        runTask(_secure->write(TokenStore::accessTokenKey, tokens.accessToken));
        runTask(_secure->write(TokenStore::refreshTokenKey, tokens.refreshToken));
        runTask(_secure->write(TokenStore::expiresAtKey, QString::number(TokenStore::nowMs() + 3'600'000)));
    }
    void cleanupTestCase()
    {
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
        setDebugPrint({});
        _backend.reset();
    }

    void seededData()
    {
        AdsViewModel ads;
        runTask(ads.load());
        QVERIFY(!ads.errorMessage());
        QCOMPARE(ads.campaigns().size(), 3);
        QVERIFY(ads.rollupFor(AdsPlatform::meta));
        QVERIFY(!ads.rollupFor(AdsPlatform::linkedin)); // its one account reports an error
        QVERIFY(!ads.daily().isEmpty());

        AnalyticsViewModel analytics;
        runTask(analytics.refresh());
        QVERIFY(analytics.socialLoaded());
        QCOMPARE(analytics.platforms().size(), 2);
        QCOMPARE(analytics.platforms().first().accountName, QStringLiteral("Northwind Coffee"));

        SMAccountService accounts(nullptr, [] { return QStringLiteral("owner"); });
        QCOMPARE(runTask(accounts.getAccounts(QStringLiteral("SOCIAL"))).size(), 2);
        QCOMPARE(runTask(accounts.getInstagramPosts(QStringLiteral("ig-501"))).size(), 1);
        QCOMPARE(runTask(accounts.getFacebookPosts(QStringLiteral("fb-77"))).first().likeCount, 96);

        QCOMPARE(runTask(CompetitorService().getCompetitors()).size(), 1);
        QVERIFY(runTask(AuditService().getLatestReport()));
        QCOMPARE(runTask(ContentService::fetchContent(QStringLiteral("news"), {}, 1))->size(), 2);
        QCOMPARE(runTask(WorldTrackingRepository().list()).size(), 2);
        QCOMPARE(runTask(ReportsService().getLatestReportIdForSubject(QStringLiteral("subj-1"))),
            std::optional<QString>(QStringLiteral("rep-1")));
    }
};

VESK_TEST_MAIN(TstInsightsStandIn)
#include "tst_insights_stand_in.moc"
