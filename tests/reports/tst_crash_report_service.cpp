#include "account_state/auth_state.h"
#include "fake_wait.h"
#include "net/net_fixture.h"
#include "platform/crash_writer.h"
#include "platform/platform_folders.h"
#include "reports/build_platform.h"
#include "reports/crash_report_service.h"
#include "system/app_version.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString kPath = QStringLiteral("/diagnostics/crash-report");

Json reportOf(const FakeRequest& request)
{
    const std::optional<FakeMultipartPart> part = request.part(QStringLiteral("report"));
    if (!part)
        return Json();
    return json::parse(part->data).value_or(Json());
}
} // namespace

class TstCrashReportService : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _net;
    std::unique_ptr<QTemporaryDir> _local;
    QDateTime _now;

    CrashReportService& service() { return CrashReportService::instance(); }
    QString crashDir() const { return QDir(_local->path()).filePath(QStringLiteral("Nuvoro/crashes")); }

    void writePair(const QString& stem, std::optional<QByteArray> sidecar, std::optional<QByteArray> dump)
    {
        QDir().mkpath(crashDir());
        if (sidecar) {
            QFile file(QDir(crashDir()).filePath(stem + QStringLiteral(".json")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(*sidecar);
        }
        if (dump) {
            QFile file(QDir(crashDir()).filePath(stem + QStringLiteral(".dmp")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(*dump);
        }
    }
    bool exists(const QString& stem, const char* extension) const
    {
        return QFile::exists(QDir(crashDir()).filePath(stem + QLatin1String(extension)));
    }
    QStringList files() const
    {
        QStringList names = QDir(crashDir()).entryList(QDir::Files);
        names.sort();
        return names;
    }
    void flush() { runTask(service().flushNow()); }

private Q_SLOTS:
    void initTestCase() { AppVersion::initialize(); }

    void init()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        // A 401 makes the client try a refresh; it is refused.
        _net->auth.onJson("POST", "/auth/refresh", 401, Json::object());
        _local = std::make_unique<QTemporaryDir>();
        PlatformFolders::overrideForTesting(_local->path(), _local->path(), _local->path());
        service().resetForTesting();
        service().setClient(_net->client.get());
        _now = QDateTime::currentDateTime();
        service().setClock([this] { return _now; });
        authState().setAuthenticated(false);
    }

    void cleanup()
    {
        authState().setAuthenticated(false);
        service().resetForTesting();
        PlatformFolders::overrideForTesting({}, {}, {});
        _net.reset();
        _local.reset();
    }

    void signedOutStartTrimsToTenAndUploadsAtFirstSignIn()
    {
        for (int i = 0; i < 12; ++i)
            writePair(QStringLiteral("crash-%1").arg(i, 2, 10, QLatin1Char('0')), QByteArray("{}"),
                QByteArray("dump"));
        _net->api.onJson("POST", kPath, 201, Json::object());

        service().flushPending();
        QVERIFY(service().isListenerAttached());
        QCOMPARE(files().size(), 20);
        QVERIFY(!exists(QStringLiteral("crash-00"), ".json"));
        QVERIFY(!exists(QStringLiteral("crash-01"), ".dmp"));
        QVERIFY(exists(QStringLiteral("crash-02"), ".dmp"));
        QCOMPARE(_net->api.count(), 0);

        // A second call in the same process does nothing, even signed in.
        authState().setAuthenticated(true);
        QSignalSpy finished(&service(), &CrashReportService::flushFinished);
        service().flushPending();
        QVERIFY(finished.wait(10000));
        QVERIFY(!service().isListenerAttached());
        QCOMPARE(_net->api.count("POST", kPath), 10);
        QStringList order;
        for (const FakeRequest& request : _net->api.requests("POST", kPath))
            order << json::toQString(reportOf(request).value("clientReference", std::string()));
        QCOMPARE(order.first(), QStringLiteral("crash-11"));
        QCOMPARE(order.last(), QStringLiteral("crash-02"));
        QStringList sorted = order;
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QCOMPARE(order, sorted);
        QVERIFY(files().isEmpty());

        // Signing out and in again does not flush a second time.
        authState().setAuthenticated(false);
        writePair(QStringLiteral("crash-99"), QByteArray("{}"), std::nullopt);
        authState().setAuthenticated(true);
        QVERIFY(fakeSettle());
        QCOMPARE(_net->api.count("POST", kPath), 10);
    }

    void signedInStartFlushesAtOnce()
    {
        writePair(QStringLiteral("crash-a"), QByteArray(R"({"type":"native"})"), std::nullopt);
        _net->api.onJson("POST", kPath, 200, Json::object());
        authState().setAuthenticated(true);
        QSignalSpy finished(&service(), &CrashReportService::flushFinished);
        service().flushPending();
        QVERIFY(finished.wait(10000));
        QCOMPARE(_net->api.count("POST", kPath), 1);
        QVERIFY(files().isEmpty());
        const FakeRequest request = _net->api.lastRequest();
        QVERIFY(!request.part(QStringLiteral("dump")));
    }

    void answerDecidesWhetherThePairStays_data()
    {
        QTest::addColumn<bool>("withDump");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("logged");

        QTest::newRow("201 dumpStored false keeps") << true << 201 << QByteArray(R"({"dumpStored":false})")
                                                    << true << "upload succeeded but dumpStored=false";
        QTest::newRow("201 without dumpStored deletes")
            << true << 201 << QByteArray("{}") << false << "upload delivered";
        QTest::newRow("dumpStored false without a dump deletes")
            << false << 200 << QByteArray(R"({"dumpStored":false})") << false << "upload delivered";
        QTest::newRow("400 deletes") << true << 400 << QByteArray("{}") << false
                                     << "upload failed status=400 permanent=true";
        QTest::newRow("401 keeps") << true << 401 << QByteArray("{}") << true
                                   << "upload failed status=401 permanent=false";
        QTest::newRow("403 keeps") << true << 403 << QByteArray("{}") << true << "permanent=false";
        QTest::newRow("408 keeps") << true << 408 << QByteArray("{}") << true << "permanent=false";
        QTest::newRow("429 keeps") << true << 429 << QByteArray("{}") << true << "permanent=false";
        QTest::newRow("503 keeps") << true << 503 << QByteArray("{}") << true
                                   << "upload failed status=503 permanent=false";
        QTest::newRow("html error page keeps")
            << true << 502 << QByteArray("<html>bad gateway</html>") << true << "permanent=false";
    }

    void answerDecidesWhetherThePairStays()
    {
        QFETCH(bool, withDump);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        QFETCH(QString, logged);

        writePair(QStringLiteral("crash-1"), QByteArray("{}"),
            withDump ? std::optional<QByteArray>("dump bytes") : std::nullopt);
        _net->api.onReply("POST", kPath,
            body.startsWith('<') ? FakeReply::html(status, body)
                                 : FakeReply::text(status, body, "application/json"));
        flush();
        QCOMPARE(_net->api.count("POST", kPath), 1);
        QCOMPARE(exists(QStringLiteral("crash-1"), ".json"), kept);
        if (withDump)
            QCOMPARE(exists(QStringLiteral("crash-1"), ".dmp"), kept);
        QVERIFY2(NetFixture::fileLog().contains(QStringLiteral("[CRASH_FORWARDER] crash-1 ") + logged)
                || NetFixture::fileLog().contains(logged),
            qPrintable(NetFixture::fileLog()));
        // No toast of this request (a 401 runs the client's own session rules).
        if (status != 401)
            QVERIFY2(_net->ui->count(QStringLiteral("toast:")) == 0, qPrintable(_net->ui->events.join('\n')));
        QCOMPARE(_net->ui->count(QStringLiteral("denied:")), 0);
    }

    void rejectedDumpIsRetriedWithoutIt()
    {
        writePair(QStringLiteral("crash-big"), QByteArray(R"({"appVersion":"9"})"), QByteArray("dump"));
        _net->api.onSequence(
            "POST", kPath, { FakeReply::json(413, Json::object()), FakeReply::json(200, {}) });
        flush();
        const QList<FakeRequest> sent = _net->api.requests("POST", kPath);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).part(QStringLiteral("dump")).has_value());
        QVERIFY(!sent.at(1).part(QStringLiteral("dump")).has_value());
        QCOMPARE(reportOf(sent.at(1)).value("appVersion", std::string()), std::string("9"));
        QVERIFY(files().isEmpty());
        QVERIFY(NetFixture::fileLog().contains(
            QStringLiteral("[CRASH_FORWARDER] crash-big: dump rejected (413), retrying report-only")));
    }

    void unreachableServerKeepsEveryPair()
    {
        writePair(QStringLiteral("crash-1"), QByteArray("{}"), QByteArray("d"));
        writePair(QStringLiteral("crash-2"), std::nullopt, QByteArray("d"));
        _net->api.stop();
        flush();
        QCOMPARE(files().size(), 3);
        QVERIFY(NetFixture::fileLog().contains(QStringLiteral("upload failed status=null permanent=false")));
        QVERIFY(!service().isFlushing());
    }

    void reportFormsOfAPair_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("sidecar");
        QTest::addColumn<bool>("withDump");
        QTest::addColumn<QByteArray>("expected"); // members that must be in the report
        QTest::addColumn<bool>("minimal");

        QTest::newRow("sidecar kept, platform replaced")
            << std::optional<QByteArray>(R"({"platform":"other","signal":11,"appVersion":"0.9"})") << true
            << QByteArray(R"({"signal":11,"appVersion":"0.9","type":"native","clientReference":"crash-x"})")
            << false;
        QTest::newRow("invalid sidecar gives the minimal report")
            << std::optional<QByteArray>("{not json") << true
            << QByteArray(R"({"schemaVersion":1,"type":"native","clientReference":"crash-x"})") << true;
        QTest::newRow("sidecar that is not an object")
            << std::optional<QByteArray>("[1,2]") << false << QByteArray(R"({"clientReference":"crash-x"})")
            << true;
        QTest::newRow("dump alone") << std::optional<QByteArray>() << true
                                    << QByteArray(R"({"schemaVersion":1,"clientReference":"crash-x"})")
                                    << true;
        QTest::newRow("other type carries no client reference")
            << std::optional<QByteArray>(R"({"type":"watchdog"})") << false
            << QByteArray(R"({"type":"watchdog"})") << false;
    }

    void reportFormsOfAPair()
    {
        QFETCH(std::optional<QByteArray>, sidecar);
        QFETCH(bool, withDump);
        QFETCH(QByteArray, expected);
        QFETCH(bool, minimal);

        writePair(
            QStringLiteral("crash-x"), sidecar, withDump ? std::optional<QByteArray>("DUMP") : std::nullopt);
        _net->api.onJson("POST", kPath, 200, Json::object());
        flush();
        const FakeRequest request = _net->api.lastRequest("POST", kPath);
        const Json report = reportOf(request);
        QVERIFY2(report.is_object(), request.body.constData());
        QCOMPARE(json::toQString(report.value("platform", std::string())), reports::buildPlatformName());
        const Json members = *json::parse(expected);
        for (const auto& [key, value] : members.items())
            QVERIFY2(report.contains(key) && report[key] == value, key.c_str());
        if (!report.contains("clientReference"))
            QCOMPARE(json::toQString(report.value("type", std::string())), QStringLiteral("watchdog"));
        if (minimal) {
            QCOMPARE(report.value("appVersion", std::string()), json::toStd(AppVersion::version()));
            QCOMPARE(report.value("buildNumber", std::string()), json::toStd(AppVersion::buildNumber()));
        }
        const std::optional<FakeMultipartPart> dump = request.part(QStringLiteral("dump"));
        QCOMPARE(dump.has_value(), withDump);
        if (dump) {
            QCOMPARE(dump->filename, QStringLiteral("crash-x.dmp"));
            QCOMPARE(dump->data, QByteArray("DUMP"));
        }
        if (sidecar && !json::parse(*sidecar).value_or(Json()).is_object())
            QVERIFY(NetFixture::fileLog().contains(
                QStringLiteral("[CRASH_FORWARDER] crash-x: corrupt sidecar, uploading minimal metadata (")));
    }

    void oversizedReportIsCutToFit_data()
    {
        QTest::addColumn<int>("stackChars");
        QTest::addColumn<int>("detailChars");
        QTest::addColumn<int>("otherChars");
        QTest::addColumn<bool>("fits");

        QTest::newRow("long stack trace") << 100000 << 10 << 0 << true;
        QTest::newRow("long error text, no stack") << 0 << 100000 << 0 << true;
        QTest::newRow("both long") << 60000 << 60000 << 0 << true;
        QTest::newRow("too large without either") << 100 << 100 << 40000 << false;
        QTest::newRow("small stays whole") << 100 << 100 << 0 << true;
    }

    void oversizedReportIsCutToFit()
    {
        QFETCH(int, stackChars);
        QFETCH(int, detailChars);
        QFETCH(int, otherChars);
        QFETCH(bool, fits);

        Json report { { "type", "native" }, { "stackTrace", std::string(size_t(stackChars), 's') },
            { "errorDetail", std::string(size_t(detailChars), 'e') },
            { "other", std::string(size_t(otherChars), 'o') } };
        const QByteArray text = CrashReportService::encodeReportWithByteSafety(report);
        QCOMPARE(text, json::dump(report));
        QCOMPARE(text.size() <= CrashReportService::maxReportBytes, fits);
        const size_t stack = report["stackTrace"].get<std::string>().size();
        const size_t detail = report["errorDetail"].get<std::string>().size();
        if (!fits) {
            QCOMPARE(stack, size_t(0));
            QCOMPARE(detail, size_t(0));
        } else if (stackChars + detailChars + otherChars < CrashReportService::maxReportBytes - 100) {
            QCOMPARE(stack, size_t(stackChars));
            QCOMPARE(detail, size_t(detailChars));
        } else {
            // The stack trace goes first; the error text is cut only once it is empty.
            QVERIFY(stack == 0 || detail == size_t(detailChars));
            // Each step halves, so what is left is more than half of what was allowed.
            QVERIFY(text.size() > CrashReportService::maxReportBytes / 2 - 100);
        }
    }

    void multiByteTextIsMeasuredInBytes()
    {
        // 12,000 three-byte characters: 36,000 bytes but only 12,000 characters.
        Json report { { "stackTrace", json::toStd(QString(12000, QChar(0x20AC))) } };
        const QByteArray text = CrashReportService::encodeReportWithByteSafety(report);
        QVERIFY(text.size() <= CrashReportService::maxReportBytes);
        QCOMPARE(json::toQString(report["stackTrace"].get<std::string>()).size(), 6000);
    }

    void ageSweepUsesTheDumpTime()
    {
        writePair(QStringLiteral("old"), QByteArray("{}"), QByteArray("d"));
        writePair(QStringLiteral("recent"), QByteArray("{}"), QByteArray("d"));
        writePair(QStringLiteral("oldsidecar"), QByteArray("{}"), std::nullopt);
        writePair(QStringLiteral("freshdump"), QByteArray("{}"), QByteArray("d"));
        auto setTime = [this](const QString& name, const QDateTime& time) {
            QFile file(QDir(crashDir()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        const QDateTime limit = _now.addDays(-30);
        setTime(QStringLiteral("old.dmp"), limit.addSecs(-60));
        setTime(QStringLiteral("recent.dmp"), _now.addDays(-29));
        setTime(QStringLiteral("oldsidecar.json"), limit.addSecs(-60));
        // The dump decides even when the sidecar is old.
        setTime(QStringLiteral("freshdump.json"), limit.addDays(-5));

        service().sweepAge();
        QCOMPARE(files(),
            (QStringList { QStringLiteral("freshdump.dmp"), QStringLiteral("freshdump.json"),
                QStringLiteral("recent.dmp"), QStringLiteral("recent.json") }));
        QVERIFY(NetFixture::fileLog().contains(QStringLiteral("[CRASH_FORWARDER] age sweep delete old")));
    }

    void missingCrashFolderDoesNothingButAppErrorsStillGo()
    {
        PlatformFolders::overrideForTesting(
            _local->path(), _local->path(), QDir(_local->path()).filePath(QStringLiteral("absent")));
        _net->api.onJson("POST", kPath, 200, Json::object());
        authState().setAuthenticated(true);
        flush();
        service().sweepAge();
        service().enforceCap();
        QCOMPARE(_net->api.count(), 0);
        QVERIFY(!QDir(QDir(_local->path()).filePath(QStringLiteral("absent"))).exists());

        QSignalSpy posted(&service(), &CrashReportService::appErrorPosted);
        service().reportAppError(
            QStringLiteral("StateError"), QStringLiteral("bad"), QStringLiteral("trace"));
        QVERIFY(posted.wait(10000));
        QCOMPARE(_net->api.count("POST", kPath), 1);
    }

    void appErrorsAreReportedOncePerTypePerHour()
    {
        _net->api.onJson("POST", kPath, 200, Json::object());
        QSignalSpy posted(&service(), &CrashReportService::appErrorPosted);

        service().reportAppError(QStringLiteral("A"), QStringLiteral("signed out"), {});
        authState().setAuthenticated(true);
        service().reportAppError(QStringLiteral("A"), QStringLiteral("first"), {});
        _now = _now.addSecs(59 * 60);
        service().reportAppError(QStringLiteral("A"), QStringLiteral("again"), {});
        service().reportAppError(QStringLiteral("B"), QStringLiteral("other"), {});
        _now = _now.addSecs(2 * 60);
        service().reportAppError(QStringLiteral("A"), QStringLiteral("an hour later"), {});
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 3, 10000);

        QStringList details;
        for (const FakeRequest& request : _net->api.requests("POST", kPath))
            details << json::toQString(reportOf(request).value("errorDetail", std::string()));
        details.sort();
        QCOMPARE(details, (QStringList { "an hour later", "first", "other" }));
    }

    void appErrorReportMembers()
    {
        _net->api.onJson("POST", kPath, 200, Json::object());
        authState().setAuthenticated(true);
        QSignalSpy posted(&service(), &CrashReportService::appErrorPosted);
        std::exception_ptr error;
        try {
            throw std::out_of_range("index 7");
        } catch (...) {
            error = std::current_exception();
        }
        QCOMPARE(CrashReportService::errorTypeOf(error), QStringLiteral("std::out_of_range"));
        service().reportAppError(
            QStringLiteral("E"), QString(2500, QLatin1Char('x')), QString(9000, QLatin1Char('y')));
        QVERIFY(posted.wait(10000));
        const FakeRequest request = _net->api.lastRequest("POST", kPath);
        QCOMPARE(request.multipart().size(), 1);
        const Json report = reportOf(request);
        QStringList keys;
        for (const auto& item : report.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys,
            (QStringList { "schemaVersion", "type", "platform", "appVersion", "buildNumber", "errorClass",
                "errorDetail", "stackTrace", "timestampUtc" }));
        QCOMPARE(report["type"].get<std::string>(), std::string(CrashReportService::appErrorType));
        QCOMPARE(report["errorClass"].get<std::string>(), std::string("E"));
        QCOMPARE(report["errorDetail"].get<std::string>().size(), size_t(2000));
        QCOMPARE(report["stackTrace"].get<std::string>().size(), size_t(8000));
        const QDateTime stamp = QDateTime::fromString(
            json::toQString(report["timestampUtc"].get<std::string>()), Qt::ISODateWithMs);
        QVERIFY(stamp.isValid());
        QCOMPARE(stamp.timeSpec(), Qt::UTC);
        QVERIFY(_net->ui->events.isEmpty());
    }

    // The writer runs in a child that then dies of the signal; the parent
    // reads the pair it left and sends it.
    void fatalSignalWritesAPairThatIsSent()
    {
        QDir().mkpath(crashDir());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit noCore { 0, 0 };
            setrlimit(RLIMIT_CORE, &noCore);
            if (!CrashWriter::install({ QStringLiteral("1.2.3 \"q\""), QStringLiteral("42") }))
                _exit(3);
            volatile int* null = nullptr;
            *null = 1;
            _exit(4);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        const QStringList names = files();
        QCOMPARE(names.size(), 2);
        const QString stem = names.first().section(QLatin1Char('.'), 0, 0);
        QVERIFY(stem.startsWith(QStringLiteral("crash-")));
        QVERIFY(stem.endsWith(QStringLiteral("-") + QString::number(child)));
        QFile sidecarFile(QDir(crashDir()).filePath(stem + QStringLiteral(".json")));
        QVERIFY(sidecarFile.open(QIODevice::ReadOnly));
        const std::optional<Json> sidecar = json::parse(sidecarFile.readAll());
        QVERIFY(sidecar && sidecar->is_object());
        QCOMPARE((*sidecar)["signalName"].get<std::string>(), std::string("SIGSEGV"));
        QCOMPARE((*sidecar)["appVersion"].get<std::string>(), std::string("1.2.3 \"q\""));
        QCOMPARE((*sidecar)["pid"].get<qint64>(), qint64(child));
        QFile dumpFile(QDir(crashDir()).filePath(stem + QStringLiteral(".dmp")));
        QVERIFY(dumpFile.open(QIODevice::ReadOnly));
        QVERIFY(dumpFile.readAll().startsWith("signal 11 (SIGSEGV) at 0x0"));

        _net->api.onJson("POST", kPath, 200, Json::object());
        flush();
        const FakeRequest request = _net->api.lastRequest("POST", kPath);
        const Json report = reportOf(request);
        QCOMPARE(json::toQString(report.value("clientReference", std::string())), stem);
        QCOMPARE(report.value("buildNumber", std::string()), std::string("42"));
        QVERIFY(request.part(QStringLiteral("dump")).has_value());
        QVERIFY(files().isEmpty());
    }
};

VESK_TEST_MAIN(TstCrashReportService)
#include "tst_crash_report_service.moc"
