#include "data/cameras/camera_metrics_service.h"
#include "data/cameras/demo_camera_source.h"
#include "fake_host.h"
#include "test_environment.h"

#include <QTest>

namespace {

std::optional<CameraLiveMetrics> fetchFrom(const FakeHost& host, const QString& camera)
{
    std::optional<CameraLiveMetrics> result;
    bool done = false;
    const CameraMetricsService service(host.url().toString());
    auto run1 = [&]() -> QCoro::Task<> {
        result = co_await service.fetch(camera);
        done = true;
    };
    QCoro::Task<> task1 = run1();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 15000); }();
    return result;
}

const CameraFeed* feedById(const QList<CameraFeed>& feeds, const QString& id)
{
    for (const CameraFeed& feed : feeds) {
        if (feed.id == id)
            return &feed;
    }
    return nullptr;
}

} // namespace

class TstCameras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoTableByPersona()
    {
        QVERIFY(!DemoCameraSource(std::nullopt).hasFeeds());
        QVERIFY(!DemoCameraSource(QStringLiteral("dashboard.farm")).hasFeeds());
        QCOMPARE(DemoCameraSource(QStringLiteral("dashboard.retail")).feedList().size(), 1);
        QCOMPARE(DemoCameraSource(QStringLiteral("dashboard.restaurant")).feedList().constFirst().site,
            QStringLiteral("Aroma Café"));

        const QList<CameraFeed>& poultry = DemoCameraSource(QStringLiteral("dashboard.poultry")).feedList();
        QCOMPARE(poultry.size(), 6);
        QCOMPARE(poultry.constFirst().id, QStringLiteral("site-1-shed-a"));
        for (const CameraFeed& feed : poultry) {
            QCOMPARE(feed.metrics.value(2).value, QString::number(feed.alerts.size()));
            QCOMPARE(feed.embedUrl, feed.streamUrl.value_or(QString()));
            QVERIFY(feed.embedUrl.endsWith(
                feed.cameraId == u"CAM_02" ? u"/demo_feed/demo2" : u"/demo_feed/demo1"));
            QCOMPARE(feed.trend.size(), 7);
        }
        // Nobody present while alerts are open reads as a warning.
        const CameraFeed* shedC = feedById(poultry, QStringLiteral("site-1-shed-c"));
        QCOMPARE(shedC->metrics[0].value, QStringLiteral("0"));
        QCOMPARE(shedC->metrics[0].tone, CameraTone::warning);
        QCOMPARE(shedC->metrics[2].tone, CameraTone::warning);
        const CameraFeed* storage = feedById(poultry, QStringLiteral("storage"));
        QCOMPARE(storage->metrics[0].tone, CameraTone::neutral);
        QCOMPARE(storage->metrics[1].value, QStringLiteral("—"));
        QCOMPARE(storage->metrics[1].tone, CameraTone::neutral);
        const CameraFeed* shedD = feedById(poultry, QStringLiteral("site-2-shed-d"));
        QCOMPARE(shedD->metrics[1].tone, CameraTone::critical);
        QCOMPARE(shedD->metrics[2].tone, CameraTone::critical);
        QCOMPARE(shedD->cameraId, QStringLiteral("CAM_02"));
    }

    void liveReplyReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("humans");
        QTest::addColumn<QString>("zones");
        QTest::newRow("running, humans only")
            << QByteArray(R"({"status":"running","metrics":{"total_humans":7.9}})") << true << "running" << 7
            << "";
        QTest::newRow("no status") << QByteArray(R"({"metrics":null})") << true << "unknown" << 0 << "";
        QTest::newRow("numeric status") << QByteArray(R"({"status":3})") << true << "3" << 0 << "";
        QTest::newRow("mixed zones") << QByteArray(
            R"({"zone_occupancy":{"Seating Zone":5,"Entry Zone":"x"}})")
                                     << true << "unknown" << 0 << "Seating Zone=5";
        QTest::newRow("metrics a list") << QByteArray(R"({"metrics":[]})") << false << "" << 0 << "";
        QTest::newRow("zones a list") << QByteArray(R"({"zone_occupancy":[1]})") << false << "" << 0 << "";
        QTest::newRow("body a list") << QByteArray("[]") << false << "" << 0 << "";
        QTest::newRow("not json") << QByteArray("<html>") << false << "" << 0 << "";
        QTest::newRow("count too large")
            << QByteArray(R"({"metrics":{"alert_count":1e40}})") << false << "" << 0 << "";
    }
    void liveReplyReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        QFETCH(QString, status);
        QFETCH(int, humans);
        QFETCH(QString, zones);
        FakeHost host;
        QVERIFY(host.start());
        host.on("GET", "/api/metrics", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        const std::optional<CameraLiveMetrics> live = fetchFrom(host, QStringLiteral("CAM_01"));
        QCOMPARE(live.has_value(), usable);
        QCOMPARE(host.lastRequest().queryValue(QStringLiteral("camera")), QStringLiteral("CAM_01"));
        QVERIFY(host.lastRequest().header("authorization").isEmpty());
        if (!live)
            return;
        QCOMPARE(live->status, status);
        QCOMPARE(live->isRunning(), status == u"running");
        QCOMPARE(live->totalHumans, humans);
        QCOMPARE(live->alertCount, 0);
        QVERIFY(!live->lastUpdated);
        QStringList read;
        for (const auto& [name, count] : live->zoneOccupancy)
            read << name + u'=' + QString::number(count);
        QCOMPARE(read.join(u','), zones);
    }

    void failuresYieldNothing()
    {
        FakeHost host;
        QVERIFY(host.start());
        host.onJson("GET", "/api/metrics", 500, Json { { "status", "running" } });
        QVERIFY(!fetchFrom(host, QStringLiteral("CAM_02")));
        // A host that never answers: the deadline ends the request.
        host.on("GET", "/api/metrics", [](const FakeRequest&, FakeResponder&) {});
        QVERIFY(!fetchFrom(host, QStringLiteral("CAM_02")));
        const CameraMetricsService unreachable(QStringLiteral("http://127.0.0.1:1"));
        bool done = false;
        std::optional<CameraLiveMetrics> result;
        auto run2 = [&]() -> QCoro::Task<> {
            result = co_await unreachable.fetch(QStringLiteral("CAM_01"));
            done = true;
        };
        QCoro::Task<> task2 = run2();
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(!result);
    }

    void lastUpdatedParses()
    {
        const auto live = CameraLiveMetrics::fromJson(Json::parse(
            R"({"status":"running","last_updated":"2026-03-10T12:00:00Z","metrics":{"alert_count":2}})"));
        QVERIFY(live);
        QCOMPARE(live->lastUpdated->toUTC(), QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
        QCOMPARE(live->alertCount, 2);
    }
};

VESK_TEST_MAIN(TstCameras)
#include "tst_cameras.moc"
