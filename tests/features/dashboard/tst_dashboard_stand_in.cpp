#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/tracking_health_api.h"
#include "features/dashboard/action_queue_decisions.h"
#include "net/dio_client.h"
#include "platform/audio/mpv_stream_player.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// The dashboard's calls against the local stand-in, as a local build makes
// them: the queue's bulk send, the trackers' check-in, the digest audio and
// a tile's recomputation.
class TstDashboardStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

    QString apiBase() const { return _session->backend->baseUrl(StandInBackend::Host::api).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void bulkSendTakesTheTilesQueueOnceAndLeavesOtherActionsToTheirRoutes()
    {
        const ActionQueueDecisions decisions;
        const QStringList queue { QStringLiteral("pa-engagement_queue-1"),
            QStringLiteral("pa-engagement_queue-2") };
        BulkApproveOutcome first = runTask(decisions.bulkApprove(queue));
        QCOMPARE(first.approved, queue);
        QVERIFY(first.failed.isEmpty());
        QVERIFY(first.unknown.isEmpty());

        // An action decided on its own is not sent a second time.
        runTask(decisions.hold(QStringLiteral("pa-invoices-1"), std::nullopt));
        BulkApproveOutcome again = runTask(decisions.bulkApprove({ QStringLiteral("pa-engagement_queue-1"),
            QStringLiteral("pa-invoices-1"), QStringLiteral("pa-invoices-2") }));
        QCOMPARE(again.approved, QStringList { QStringLiteral("pa-invoices-2") });
        QCOMPARE(again.failed,
            (QStringList { QStringLiteral("pa-engagement_queue-1"), QStringLiteral("pa-invoices-1") }));

        // Putting it back makes it sendable again.
        runTask(decisions.reopen(QStringLiteral("pa-invoices-1")));
        QCOMPARE(runTask(decisions.bulkApprove({ QStringLiteral("pa-invoices-1") })).approved,
            QStringList { QStringLiteral("pa-invoices-1") });

        // The approvals page's own actions still reach the pending actions' store.
        BulkApproveOutcome other = runTask(decisions.bulkApprove({ QStringLiteral("pa-post") }));
        QCOMPARE(other.approved, QStringList { QStringLiteral("pa-post") });
    }

    void theFlaggedTrackersArePausedAndReported()
    {
        const TrackingHealthApi trackers(&DioClient::instance());
        runTask(trackers.pause(QStringLiteral("str-1")));
        runTask(trackers.reportBroken(QStringLiteral("str-2")));
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(trackers.reportBroken(QStringLiteral("str-404"))));
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(trackers.pause(QStringLiteral("str-404"))));
    }

    void aDigestsAudioComesFromTheHostTheClientReached()
    {
        const DigestAudioApi digests(&DioClient::instance());
        const QString url = runTask(digests.audioUrl(QStringLiteral("digest-news-watch")));
        QVERIFY2(url.startsWith(apiBase() + QStringLiteral("/")), qPrintable(url));
        // Playable only because the host is the build's own.
        QVERIFY(!MpvStreamPlayer::isPlayableAddress(url));
        QVERIFY(MpvStreamPlayer::isPlayableAddress(url, { apiBase() }));

        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        QEventLoop wait;
        connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QByteArray audio = reply->readAll();
        QVERIFY(audio.startsWith("RIFF"));
        QCOMPARE(audio.mid(8, 4), QByteArray("WAVE"));
        QVERIFY(audio.size() > 44 + 8000 * 2);
        reply->deleteLater();

        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(digests.audioUrl(QStringLiteral("digest-unknown"))));
    }

    void aShownTileCanBeRecomputed()
    {
        const DashboardService dashboard(&DioClient::instance());
        runTask(dashboard.resyncWidget(QStringLiteral("tasks.default")));
        QVERIFY_THROWS_EXCEPTION(
            std::exception, runTask(dashboard.resyncWidget(QStringLiteral("nothing.default"))));
    }
};

VESK_TEST_MAIN(TstDashboardStandIn)
#include "tst_dashboard_stand_in.moc"
