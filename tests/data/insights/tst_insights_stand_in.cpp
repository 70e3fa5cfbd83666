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

// The outside-data clients against the local stand-in: what the
// reports, competitors and content pages of a local build read.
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
