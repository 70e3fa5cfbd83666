#include "data/insights/analytics_view_model.h"
#include "data/insights/audit_service.h"
#include "data/insights/competitor_service.h"
#include "data/insights/content_service.h"
#include "data/insights/reports_service.h"
#include "data/insights/sm_account_service.h"
#include "data/insights/world_tracking.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The outside-data clients against the local stand-in: what the analytics
// and reports pages of a local build read.
class TstInsightsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void seededData()
    {
        DioClient* const client = &DioClient::instance();
        AnalyticsViewModel analytics(client);
        runTask(analytics.refresh());
        QVERIFY(analytics.socialLoaded());
        // Three Instagram accounts, the Facebook page and a LinkedIn community page.
        QCOMPARE(analytics.platforms().size(), 5);
        QCOMPARE(analytics.platforms().first().accountName, QStringLiteral("Northwind Coffee"));
        const qsizetype monthPoints = analytics.platforms().first().followerHistory.size();
        QStringList names;
        for (const PlatformMetricData& rollup : analytics.platforms())
            names << rollup.displayName() + QLatin1Char('/') + rollup.sourceLabel;
        QVERIFY2(names.contains(QStringLiteral("northwind.pastry/")), qPrintable(names.join(',')));
        QVERIFY2(names.contains(QStringLiteral("Northwind Coffee Co./LinkedIn Community")),
            qPrintable(names.join(',')));
        // The captures are answered for the period asked: a year holds more.
        analytics.setTimeRange(TimeRange::year);
        QTRY_VERIFY(analytics.socialLoaded());
        QVERIFY(analytics.platforms().first().followerHistory.size() > monthPoints + 40);

        SMAccountService accounts(client, [] { return QStringLiteral("owner"); });
        // A category is answered by the messaging seed: two pages, the
        // Instagram account, the X account, a LinkedIn page and a TikTok account.
        QCOMPARE(runTask(accounts.getAccounts(QStringLiteral("SOCIAL"))).size(), 6);
        // The connected accounts' posts are the social pages' seeds.
        QCOMPARE(runTask(accounts.getInstagramPosts(QStringLiteral("ig-501"))).size(), 3);
        QCOMPARE(runTask(accounts.getFacebookPosts(QStringLiteral("fb-77"))).first().likeCount, 96);

        // Three competitors with eight accounts: a row per account.
        QCOMPARE(runTask(CompetitorService(client).getCompetitorPersons()).size(), 3);
        QCOMPARE(runTask(CompetitorService(client).getCompetitors()).size(), 8);
        QVERIFY(runTask(AuditService(client).getLatestReport()));
        // The bakery's feed, its second page.
        QCOMPARE(runTask(ContentService::fetchContent(client, QStringLiteral("news"), {}, 1))->size(),
            ContentService::pageSize);
        QCOMPARE(runTask(WorldTrackingRepository(client).list()).size(), 2);
        QCOMPARE(runTask(ReportsService(client).getLatestReportIdForSubject(QStringLiteral("subj-1"))),
            std::optional<QString>(QStringLiteral("rep-1")));
    }
};

VESK_TEST_MAIN(TstInsightsStandIn)
#include "tst_insights_stand_in.moc"
