#include "net/net_fixture.h"
#include "platform/fake_connectivity_source.h"
#include "platform/settings_preferences_store.h"
#include "reports/diagnostics_reporter.h"
#include "system/app_version.h"
#include "system/connectivity_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kPath = QStringLiteral("/diagnostics/client-failure");
const QString kQueueKey = QString::fromLatin1(DiagnosticsReporter::queueKey);

FakeReply notified(bool value)
{
    return FakeReply::json(200, Json { { "data", { { "notified", value } } } });
}
} // namespace

class TstDiagnosticsReporter : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _net;
    QDateTime _now;

    DiagnosticsReporter& reporter() { return DiagnosticsReporter::instance(); }

    ReportOutcome report(const QString& error = QStringLiteral("tiles failed"))
    {
        return runTask(DiagnosticsReporter::report(error));
    }
    Json queue() const
    {
        const std::optional<QString> text = PreferencesStore::instance().getString(kQueueKey);
        if (!text)
            return Json::array();
        return json::parse(*text).value_or(Json());
    }
    void newRun()
    {
        reporter().resetForTesting();
        reporter().setClient(_net->client.get());
        reporter().setClock([this] { return _now; });
    }

private Q_SLOTS:
    void initTestCase() { AppVersion::initialize(); }

    void init()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        _now = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 12), Qt::UTC);
        newRun();
        runTask(_net->secure->write(QStringLiteral("user_id"), QStringLiteral("u-1")));
    }

    void cleanup()
    {
        reporter().resetForTesting();
        _net.reset();
    }

    void outcomeFollowsTheAnswer_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("outcome");

        QTest::newRow("notified") << notified(true) << int(ReportOutcome::delivered);
        QTest::newRow("not notified") << notified(false) << int(ReportOutcome::queued);
        QTest::newRow("notified as text")
            << FakeReply::json(200, Json { { "data", { { "notified", "true" } } } })
            << int(ReportOutcome::queued);
        QTest::newRow("no data") << FakeReply::json(200, Json::object()) << int(ReportOutcome::queued);
        QTest::newRow("server error") << FakeReply::json(500, Json::object()) << int(ReportOutcome::queued);
        QTest::newRow("html page") << FakeReply::html(502, "<html>proxy</html>")
                                   << int(ReportOutcome::queued);
    }

    void outcomeFollowsTheAnswer()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, outcome);
        _net->api.onReply("POST", kPath, reply);
        QCOMPARE(int(report()), outcome);
        QCOMPARE(_net->api.count("POST", kPath), 1);
        QCOMPARE(queue().size(), outcome == int(ReportOutcome::queued) ? size_t(1) : size_t(0));
        QCOMPARE(PreferencesStore::instance().contains(kQueueKey), outcome == int(ReportOutcome::queued));
        const std::optional<ReportOutcome> later = runTask(DiagnosticsReporter::outcomeFor());
        QVERIFY(later);
        QCOMPARE(int(*later), outcome);
    }

    void payloadMembers()
    {
        QTemporaryDir documents;
        _net->api.onReply("POST", kPath, notified(true));
        FileLogger::logNow(QStringLiteral("[Auth] refresh_token=abc123secret next"));
        QCOMPARE(int(report(QStringLiteral("Exception: boom"))), int(ReportOutcome::delivered));

        const FakeRequest request = _net->api.lastRequest("POST", kPath);
        const Json payload = request.json();
        QStringList keys;
        for (const auto& item : payload.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys,
            (QStringList { "surface", "errorClass", "capturedForUserId", "errorDetail", "appVersion",
                "platform", "osVersion", "deviceModel", "deviceId", "locale", "logTail", "occurredAt" }));
        QCOMPARE(payload["surface"].get<std::string>(), std::string("dashboard"));
        QCOMPARE(payload["errorClass"].get<std::string>(), std::string("widget_fetch_failed"));
        QCOMPARE(payload["capturedForUserId"].get<std::string>(), std::string("u-1"));
        QCOMPARE(payload["errorDetail"].get<std::string>(), std::string("Exception: boom"));
        QCOMPARE(json::toQString(payload["appVersion"].get<std::string>()), AppVersion::displayString());
        QCOMPARE(payload["occurredAt"].get<std::string>(), std::string("2024-03-05T07:08:09.012Z"));
        QVERIFY(!payload["deviceId"].get<std::string>().empty());
        QVERIFY(!payload["deviceModel"].get<std::string>().empty());
        const QString tail = json::toQString(payload["logTail"].get<std::string>());
        QVERIFY2(tail.contains(QStringLiteral("refresh_token=***")), qPrintable(tail));
        QVERIFY(!tail.contains(QStringLiteral("abc123secret")));
        // Through the shared client: its fixed headers go along.
        QCOMPARE(request.header("x-client-type"), QByteArray("MOBILE"));
    }

    void withoutAUserTheKeyIsAnonymous()
    {
        runTask(_net->secure->remove(QStringLiteral("user_id")));
        _net->api.onReply("POST", kPath, notified(true));
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        QVERIFY(_net->api.lastRequest().json()["capturedForUserId"].is_null());
        // Another user is not under the anonymous cooldown.
        runTask(_net->secure->write(QStringLiteral("user_id"), QStringLiteral("u-2")));
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        QCOMPARE(_net->api.count("POST", kPath), 2);
        QCOMPARE(_net->api.lastRequest().json()["capturedForUserId"].get<std::string>(), std::string("u-2"));
    }

    void cooldownOfThirtyMinutes()
    {
        _net->api.onReply("POST", kPath, notified(true));
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        _now = _now.addSecs(29 * 60);
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        QCOMPARE(_net->api.count("POST", kPath), 1);
        _now = _now.addSecs(2 * 60);
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        QCOMPARE(_net->api.count("POST", kPath), 2);
    }

    void queuedOutcomeIsRepeatedDuringTheCooldown()
    {
        _net->api.stop();
        QCOMPARE(int(report()), int(ReportOutcome::queued));
        _now = _now.addSecs(60);
        QCOMPARE(int(report()), int(ReportOutcome::queued));
        QVERIFY(_net->debugLines.filter(QStringLiteral("[Diagnostics] report not delivered: ")).size() == 1);
    }

    void offlineReportsKeepOneQueuedPayload()
    {
        _net->api.stop();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(report(QStringLiteral("failure %1").arg(i))), int(ReportOutcome::queued));
            _now = _now.addSecs(31 * 60);
        }
        const Json stored = queue();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]["errorDetail"].get<std::string>(), std::string("failure 2"));
    }

    void queueKeepsTheNewestTwenty()
    {
        Json seeded = Json::array();
        for (int i = 0; i < 21; ++i)
            seeded.push_back(
                Json { { "surface", "other" }, { "errorClass", json::toStd(QString::number(i)) } });
        PreferencesStore::instance().setString(kQueueKey, QString::fromUtf8(json::dump(seeded)));
        _net->api.stop();
        QCOMPARE(int(report()), int(ReportOutcome::queued));
        const Json stored = queue();
        QCOMPARE(stored.size(), size_t(20));
        QCOMPARE(stored[0]["errorClass"].get<std::string>(), std::string("2"));
        QCOMPARE(stored[19]["surface"].get<std::string>(), std::string("dashboard"));
    }

    void unreadableQueueCountsAsEmpty()
    {
        PreferencesStore::instance().setString(kQueueKey, QStringLiteral("{broken"));
        _net->api.stop();
        QCOMPARE(int(report()), int(ReportOutcome::queued));
        QCOMPARE(queue().size(), size_t(1));
        QVERIFY(!_net->debugLines.filter(QStringLiteral("[Diagnostics] could not read queue: ")).isEmpty());
    }

    // A report queued in one run is sent by the next one, over the same
    // preferences file.
    void queueSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("prefs.ini"));
        PreferencesStore::setInstance(std::make_shared<SettingsPreferencesStore>(file));
        _net->api.onReply("POST", kPath, notified(false));
        QCOMPARE(int(report(QStringLiteral("before restart"))), int(ReportOutcome::queued));

        PreferencesStore::setInstance(std::make_shared<SettingsPreferencesStore>(file));
        newRun();
        QCOMPARE(queue().size(), size_t(1));
        QVERIFY(!runTask(DiagnosticsReporter::outcomeFor()));
        _net->api.onReply("POST", kPath, notified(true));
        _net->api.clearRecord();
        runTask(reporter().flushQueued());
        QCOMPARE(_net->api.count("POST", kPath), 1);
        QCOMPARE(
            _net->api.lastRequest().json()["errorDetail"].get<std::string>(), std::string("before restart"));
        QVERIFY(!PreferencesStore::instance().contains(kQueueKey));
        QVERIFY(_net->debugLines.contains(QStringLiteral("[Diagnostics] flushed 1/1 queued reports")));
        const std::optional<ReportOutcome> outcome = runTask(DiagnosticsReporter::outcomeFor());
        QVERIFY(outcome);
        QCOMPARE(int(*outcome), int(ReportOutcome::delivered));
        // The flush does not start a cooldown.
        QCOMPARE(int(report()), int(ReportOutcome::delivered));
        QCOMPARE(_net->api.count("POST", kPath), 2);
        PreferencesStore::setInstance(_net->prefs);
    }

    void flushKeepsWhatWasNotDelivered()
    {
        const Json seeded
            = Json::array({ Json { { "surface", "dashboard" }, { "errorClass", "widget_fetch_failed" },
                                { "capturedForUserId", "u-1" }, { "errorDetail", "a" } },
                Json { { "surface", "home" }, { "errorClass", "x" }, { "errorDetail", "b" } } });
        PreferencesStore::instance().setString(kQueueKey, QString::fromUtf8(json::dump(seeded)));
        _net->api.on("POST", kPath, [](const FakeRequest& request, FakeResponder& responder) {
            responder.send(notified(request.json()["errorDetail"] == "a"));
        });
        runTask(reporter().flushQueued());
        const Json stored = queue();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]["errorDetail"].get<std::string>(), std::string("b"));
        QVERIFY(_net->debugLines.contains(QStringLiteral("[Diagnostics] flushed 1/2 queued reports")));
        QCOMPARE(int(*runTask(DiagnosticsReporter::outcomeFor())), int(ReportOutcome::delivered));
    }

    void reconnectionSendsTheQueueAgain()
    {
        FakeConnectivitySource source { { QStringLiteral("wifi") } };
        ConnectivityService connectivity(&source);
        connectivity.init();
        reporter().watchConnectivity(connectivity);

        _net->api.onSequence("POST", kPath, { FakeReply::json(503, Json::object()), notified(true) });
        QCOMPARE(int(report()), int(ReportOutcome::queued));

        QSignalSpy finished(&reporter(), &DiagnosticsReporter::flushFinished);
        source.setKinds({ QStringLiteral("none") });
        source.setKinds({ QStringLiteral("ethernet") });
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toInt(), 1);
        QCOMPARE(_net->api.count("POST", kPath), 2);
        QVERIFY(!PreferencesStore::instance().contains(kQueueKey));
    }

    void logTail_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        QByteArray ten;
        for (int i = 0; i < 10; ++i)
            ten += "line " + QByteArray::number(i) + "\n";
        QTest::newRow("ten lines whole") << ten << QString::fromLatin1(ten);

        QByteArray many;
        QStringList lastHundred;
        for (int i = 0; i < 150; ++i) {
            many += "n" + QByteArray::number(i) + "\n";
        }
        for (int i = 51; i < 150; ++i)
            lastHundred << QStringLiteral("n%1").arg(i);
        lastHundred << QString(); // the text after the last line feed
        QTest::newRow("last hundred") << many << lastHundred.join(QLatin1Char('\n'));

        // 70,000 bytes: reading starts at byte 4,464, inside the first line.
        QByteArray big = QByteArray(5000, 'a') + "\n" + QByteArray(64999 - 1, 'b') + "\n";
        QTest::newRow("last 64 KiB, first line dropped") << big << QString(64998, QLatin1Char('b')) + '\n';
        QTest::newRow("malformed utf-8 replaced")
            << QByteArray("ok \xff\xfe end") << QStringLiteral("ok \uFFFD\uFFFD end");
        QTest::newRow("secret masked")
            << QByteArray("line one\nrefresh_token=abc123") << QStringLiteral("line one\nrefresh_token=***");
    }

    void logTail()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("log.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(DiagnosticsReporter::logTail(path), expected);
    }

    void logTailOfAMissingFileIsEmpty()
    {
        QCOMPARE(DiagnosticsReporter::logTail(QStringLiteral("/nonexistent/log.txt")), QString());
    }
};

VESK_TEST_MAIN(TstDiagnosticsReporter)
#include "tst_diagnostics_reporter.moc"
