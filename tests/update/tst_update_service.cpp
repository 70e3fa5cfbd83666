#include "config/brand_config.h"
#include "fake_wait.h"
#include "net/net_fixture.h"
#include "platform/platform_folders.h"
#include "system/app_version.h"
#include "system/windows_hard_exit.h"
#include "test_environment.h"
#include "update/update_service.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<Json>)

namespace {
const QByteArray kInstaller = QByteArray("#!/bin/sh\necho installer\n").repeated(200);

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Json entry(const QString& url, const QString& sha)
{
    return Json { { "url", json::toStd(url) }, { "sha256", json::toStd(sha) }, { "size", 10 } };
}
} // namespace

class TstUpdateService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<QTemporaryDir> _temp;
    std::unique_ptr<UpdateService> _service;
    QStringList _debug;
    QList<QPair<QString, QStringList>> _launches;

    QString tempDir() const { return _temp->path(); }
    Json manifest(const QString& version, const Json& platformEntry, const QString& minSupported = {}) const
    {
        Json m { { "version", json::toStd(version) }, { "notes", "Fixes" },
            { "platforms", { { json::toStd(UpdateService::platformKey()), platformEntry } } } };
        if (!minSupported.isEmpty())
            m["minSupported"] = json::toStd(minSupported);
        return m;
    }
    Json downloadEntry(const QByteArray& bytes = kInstaller) const
    {
        return entry(_host->url(QStringLiteral("/files/setup")).toString(), digestOf(bytes));
    }
    void serveManifest(const Json& body) { _host->onJson("GET", "/nuvoro/latest.json", 200, body); }
    void check() { runTask(_service->checkForUpdate()); }
    void prepare() { runTask(_service->startDownloadAndPrepare()); }
    QStringList tempFiles() const { return QDir(tempDir()).entryList(QDir::Files | QDir::Hidden); }

private Q_SLOTS:
    void initTestCase()
    {
        AppVersion::resetForTesting();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
        AppVersion::initialize();
    }

    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _temp = std::make_unique<QTemporaryDir>();
        PlatformFolders::overrideForTesting(_temp->path(), _temp->path(), _temp->path());
        qputenv("NUVORO_UPDATE_MANIFEST_URL",
            _host->url(QStringLiteral("/nuvoro/latest.json")).toString().toUtf8());
        qunsetenv("NUVORO_TEST_AUTO_UPDATE");
        _debug.clear();
        _launches.clear();
        setDebugPrint([this](const QString& line) { _debug << line; });
        FileLogger::resetForTesting();
        NetFixture::clearFileLog();
        _service = std::make_unique<UpdateService>();
        _service->setLauncher([this](const QString& program, const QStringList& arguments, QString*) {
            _launches << qMakePair(program, arguments);
            return true;
        });
        _service->setHardExit([] { throw HardExitError("refused"); });
        _service->setExitGraceForTesting(10ms);
    }

    void cleanup()
    {
        _service.reset();
        setDebugPrint({});
        qunsetenv("NUVORO_UPDATE_MANIFEST_URL");
        qunsetenv("NUVORO_TEST_AUTO_UPDATE");
        PlatformFolders::overrideForTesting({}, {}, {});
        _host.reset();
        _temp.reset();
        BrandConfig::resetForTesting();
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");

        QTest::newRow("missing piece") << "1.2"
                                       << "1.2.0" << 0;
        QTest::newRow("numeric order") << "1.10.0"
                                       << "1.9.9" << 1;
        QTest::newRow("older") << "1.9.9"
                               << "1.10.0" << -1;
        QTest::newRow("pre-release ignored") << "2.0.0-rc.1"
                                             << "2.0.0" << 0;
        QTest::newRow("build ignored") << "1.2.3+7"
                                       << "1.2.3" << 0;
        QTest::newRow("build before pre-release") << "1.4.0+57-x"
                                                  << "1.4.0-beta.2" << 0;
        QTest::newRow("letter counts as 0") << "1.a.3"
                                            << "1.0.3" << 0;
        QTest::newRow("fourth piece ignored") << "1.2.3.9"
                                              << "1.2.3" << 0;
        QTest::newRow("major decides") << "2.0.0"
                                       << "1.99.99" << 1;
        QTest::newRow("empty is oldest") << ""
                                         << "0.0.1" << -1;
    }

    void versionComparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = semverCompare(a, b);
        QCOMPARE((result > 0) - (result < 0), sign);
    }

    void manifestReading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("platformVersion");

        // The build's platform entry with `entryJson`, under a top-level version `version`.
        auto withEntry = [](const char* version, const char* entryJson) {
            QByteArray text("{\"version\":\"");
            text += version;
            text += "\",\"platforms\":{\"";
            text += UpdateService::platformKey().toUtf8();
            text += "\":";
            text += entryJson;
            text += "}}";
            return text;
        };
        QTest::newRow("entry direct")
            << withEntry("2.0.0", R"({"url":"https:\/\/d/a","sha256":"AB","size":5})") << false
            << "https://d/a"
            << "";
        QTest::newRow("nested update wins") << withEntry("2.0.0",
            R"({"version":"2.1.0","url":"https:\/\/d/old","sha256":"AB","update":{"url":"https:\/\/d/new","sha256":"CD"}})")
                                            << false << "https://d/new"
                                            << "2.1.0";
        QTest::newRow("update that is not an object")
            << withEntry("2", R"({"update":7,"url":"https:\/\/d/a","sha256":"AB"})") << false << "https://d/a"
            << "";
        QTest::newRow("missing platform entry") << QByteArray(
            R"({"version":"2.0.0","platforms":{"other-os":{"url":"https:\/\/d/a","sha256":"AB"}}})")
                                                << false << ""
                                                << "";
        QTest::newRow("platforms not an object")
            << QByteArray(R"({"version":"2.0.0","platforms":[1]})") << false << ""
            << "";
        QTest::newRow("empty sha gives no descriptor")
            << withEntry("2", R"({"version":"3","url":"https:\/\/d/a","sha256":""})") << false << ""
            << "3";
        QTest::newRow("version of wrong type") << QByteArray(R"({"version":2})") << true << ""
                                               << "";
        QTest::newRow("notes of wrong type") << QByteArray(R"({"version":"2","notes":{}})") << true << ""
                                             << "";
        QTest::newRow("url of wrong type") << withEntry("2", R"({"url":1,"sha256":"AB"})") << true << ""
                                           << "";
        QTest::newRow("not an object") << QByteArray("[]") << true << ""
                                       << "";
    }

    void manifestReading()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, throws);
        QFETCH(QString, url);
        QFETCH(QString, platformVersion);
        const Json parsed = *json::parse(text);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(
                std::exception, UpdateManifest::fromJson(parsed, UpdateService::platformKey()));
            return;
        }
        const UpdateManifest m = UpdateManifest::fromJson(parsed, UpdateService::platformKey());
        QCOMPARE(m.descriptor ? m.descriptor->url : QString(), url);
        QCOMPARE(m.platformVersion.value_or(QString()), platformVersion);
    }

    // A size out of range is clamped, never converted out of range.
    void manifestSizeIsClamped_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1e300") << QByteArray("1e300") << (qint64(1) << 40);
        QTest::newRow("past 64 bits") << QByteArray("19000000000000000000") << (qint64(1) << 40);
        QTest::newRow("negative") << QByteArray("-7") << qint64(0);
        QTest::newRow("fraction") << QByteArray("12.5") << qint64(12);
        QTest::newRow("ordinary") << QByteArray("4096") << qint64(4096);
    }
    void manifestSizeIsClamped()
    {
        QFETCH(QByteArray, size);
        QFETCH(qint64, expected);
        const QByteArray text = "{\"version\":\"2.0.0\",\"platforms\":{\""
            + UpdateService::platformKey().toUtf8()
            + "\":{\"url\":\"https://d/a\",\"sha256\":\"AB\",\"size\":" + size + "}}}";
        const UpdateManifest m = UpdateManifest::fromJson(*json::parse(text), UpdateService::platformKey());
        QVERIFY(m.descriptor);
        QCOMPARE(m.descriptor->size, std::optional<qint64>(expected));
    }

    void manifestAddressOverride_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("https") << "https://updates.example.com/latest.json" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/latest.json" << true;
        QTest::newRow("http to localhost") << "http://localhost/latest.json" << true;
        QTest::newRow("http to ::1") << "http://[::1]:9/latest.json" << true;
        QTest::newRow("plain http elsewhere") << "http://updates.example.com/latest.json" << false;
        QTest::newRow("loopback-looking host name") << "http://127.0.0.1.example.com/latest.json" << false;
        QTest::newRow("file") << "file:///tmp/latest.json" << false;
        QTest::newRow("ftp") << "ftp://updates.example.com/latest.json" << false;
        QTest::newRow("no host") << "https:///latest.json" << false;
    }

    void manifestAddressOverride()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(UpdateService::isAllowedAddress(QUrl(address)), allowed);
        qputenv("NUVORO_UPDATE_MANIFEST_URL", address.toUtf8());
        UpdateService service;
        QCOMPARE(service.manifestUrl(), allowed ? address : UpdateService::defaultManifestUrl());
        // Worked out once per process.
        qputenv("NUVORO_UPDATE_MANIFEST_URL", "https://other.example.com/x.json");
        QCOMPARE(service.manifestUrl(), allowed ? address : UpdateService::defaultManifestUrl());
    }

    void checkOutcomes_data()
    {
        QTest::addColumn<std::optional<Json>>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("required");

        const Json e = entry(QStringLiteral("https://d/setup"), QStringLiteral("ab"));
        auto with = [](Json m, const char* key, Json value) {
            m["platforms"].begin().value()[key] = value;
            return m;
        };
        QTest::newRow("newer") << std::optional<Json>(manifest("1.5.0", e))
                               << int(UpdateCheckOutcome::available) << "1.5.0" << false;
        QTest::newRow("same") << std::optional<Json>(manifest("1.4.0+9", e))
                              << int(UpdateCheckOutcome::upToDate) << "" << false;
        QTest::newRow("entry version decides")
            << std::optional<Json>(with(manifest("1.3.0", e), "version", "1.6.0"))
            << int(UpdateCheckOutcome::available) << "1.6.0" << false;
        QTest::newRow("entry version older than top level")
            << std::optional<Json>(with(manifest("2.0.0", e), "version", "1.4.0"))
            << int(UpdateCheckOutcome::upToDate) << "" << false;
        QTest::newRow("required carries the top-level version")
            << std::optional<Json>(with(manifest("2.0.0", e, "1.5.0"), "version", "1.9.0"))
            << int(UpdateCheckOutcome::available) << "2.0.0" << true;
        QTest::newRow("no platforms still offers") << std::optional<Json>(Json { { "version", "1.5.0" } })
                                                   << int(UpdateCheckOutcome::available) << "1.5.0" << false;
        QTest::newRow("empty version") << std::optional<Json>(Json { { "version", "" } })
                                       << int(UpdateCheckOutcome::error) << "" << false;
        QTest::newRow("wrong type") << std::optional<Json>(Json { { "version", "2" }, { "minSupported", 1 } })
                                    << int(UpdateCheckOutcome::error) << "" << false;
        QTest::newRow("corrupt JSON")
            << std::optional<Json>() << int(UpdateCheckOutcome::error) << "" << false;
    }

    void checkOutcomes()
    {
        QFETCH(std::optional<Json>, body);
        QFETCH(int, outcome);
        QFETCH(QString, offered);
        QFETCH(bool, required);
        if (body)
            serveManifest(*body);
        else
            _host->onReply(
                "GET", "/nuvoro/latest.json", FakeReply::text(200, "{\"version\": \"2.", "application/json"));
        QSignalSpy available(_service.get(), &UpdateService::availableUpdateChanged);
        QCOMPARE(int(runTask(_service->checkForUpdateUserInitiated())), outcome);
        QCOMPARE(_service->availableUpdate() ? _service->availableUpdate()->version : QString(), offered);
        QCOMPARE(available.size(), offered.isEmpty() ? 0 : 1);
        QCOMPARE(_service->updateRequired(), required);
        if (_service->availableUpdate()) {
            QCOMPARE(_service->availableUpdate()->required, required);
            QCOMPARE(_service->availableUpdate()->notes.value_or(QString()),
                body->contains("notes") ? QStringLiteral("Fixes") : QString());
        }
        if (outcome == int(UpdateCheckOutcome::error) && body
            && !body->value("version", std::string()).empty())
            QVERIFY(!_debug.filter(QStringLiteral("[UpdateService] manifest check failed: ")).isEmpty());
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::idle));
    }

    void laterCheckKeepsAnEarlierUpdate()
    {
        serveManifest(manifest("1.5.0", downloadEntry()));
        QCOMPARE(int(runTask(_service->checkForUpdateUserInitiated())), int(UpdateCheckOutcome::available));
        serveManifest(manifest("1.4.0", downloadEntry()));
        QCOMPARE(int(runTask(_service->checkForUpdateUserInitiated())), int(UpdateCheckOutcome::available));
        QCOMPARE(_service->availableUpdate()->version, QStringLiteral("1.5.0"));
        _host->onReply("GET", "/nuvoro/latest.json", FakeReply::json(500, Json::object()));
        QCOMPARE(int(runTask(_service->checkForUpdateUserInitiated())), int(UpdateCheckOutcome::error));
        QCOMPARE(_service->availableUpdate()->version, QStringLiteral("1.5.0"));
    }

    void unknownInstalledVersionFailsEveryCheck()
    {
        AppVersion::resetForTesting();
        serveManifest(manifest("9.0.0", downloadEntry()));
        const UpdateCheckOutcome outcome = runTask(_service->checkForUpdateUserInitiated());
        AppVersion::initialize();
        QCOMPARE(int(outcome), int(UpdateCheckOutcome::error));
        QVERIFY(!_service->availableUpdate());
    }

    // The texts name the running brand's product.
    void verifiedDownloadStartsTheInstaller_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("exitFailed");
        QTest::newRow("Nuvoro brand")
            << true
            << QStringLiteral(
                   "Couldn't exit the app to finish the update. Quit Nuvoro Vesk fully, then run the "
                   "update again.");
        QTest::newRow("Tarvenix brand")
            << false
            << QStringLiteral("Couldn't exit the app to finish the update. Quit Tarvenix fully, then run the "
                              "update again.");
    }

    void verifiedDownloadStartsTheInstaller()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, exitFailed);
        if (nuvoro)
            BrandConfig::initialize();
        _host->onReply("GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream"));
        serveManifest(manifest("1.5.0",
            entry(_host->url(QStringLiteral("/files/setup")).toString(), digestOf(kInstaller).toUpper())));
        check();
        QList<double> fractions;
        connect(_service.get(), &UpdateService::progressChanged, this, [&] {
            if (_service->progress().fraction)
                fractions << *_service->progress().fraction;
        });
        prepare();
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::readyToInstall));
        QVERIFY(_service->preparedInstallerPath());
        const QString path = *_service->preparedInstallerPath();
        QVERIFY(path.startsWith(tempDir()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kInstaller);
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.first(), 0.0);
        QCOMPARE(fractions.last(), 1.0);
        QVERIFY(_debug.contains(QStringLiteral("[UpdateService] Download verified: ") + path));

        runTask(_service->restartToUpdate());
        QCOMPARE(_launches.size(), 1);
        QCOMPARE(_launches.first().first, path);
        QCOMPARE(_launches.first().second, QStringList { QStringLiteral("/S") });
        // The hard exit was refused: the window is asked to close and, after
        // the grace period, the user is told.
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::error));
        QCOMPARE(_service->progress().error.value_or(QString()), exitFailed);
        QVERIFY(NetFixture::fileLog().contains(
            QStringLiteral("[UpdateService] _applyWindows: hard exit failed: refused")));
    }

    void installerThatCannotStart()
    {
        _host->onReply("GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream"));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        prepare();
        _service->setLauncher([](const QString&, const QStringList&, QString* error) {
            *error = QStringLiteral("no such program");
            return false;
        });
        bool exited = false;
        _service->setHardExit([&exited] { exited = true; });
        runTask(_service->restartToUpdate());
        QVERIFY(!exited);
        QCOMPARE(_service->progress().error.value_or(QString()),
            QStringLiteral("Couldn't start the installer. Please try again."));
        QVERIFY(_debug.contains(
            QStringLiteral("[UpdateService] _applyWindows: Process.start failed: no such program")));
    }

    void failedDownloadsLeaveNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");

        QTest::newRow("wrong digest") << FakeReply::text(200, "something else", "application/octet-stream")
                                      << "File verification failed. Please try again.";
        QTest::newRow("truncated") << FakeReply::stream(200, { { kInstaller.left(1000), 0 } },
            FakeStreamEnd::Abort, FakeStreamMode::Length, { { "Content-Type", "application/octet-stream" } })
                                   << "Download failed. Please try again.";
        QTest::newRow("claimed length not reached")
            << FakeReply::truncated(200, kInstaller.left(100), kInstaller.size(), "application/octet-stream")
            << "Download failed. Please try again.";
        QTest::newRow("not found") << FakeReply::text(404, "missing") << "Download failed. Please try again.";
    }

    void failedDownloadsLeaveNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        _host->onReply("GET", "/files/setup", reply);
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        const QStringList before = tempFiles();
        prepare();
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::error));
        QCOMPARE(_service->progress().error.value_or(QString()), message);
        QCOMPARE(tempFiles(), before);
        QVERIFY(!_service->preparedInstallerPath());
        if (message.startsWith(QStringLiteral("File")))
            QVERIFY(!_debug.filter(QStringLiteral("[UpdateService] sha256 mismatch: got ")).isEmpty());
        // Restart does nothing without a verified installer.
        runTask(_service->restartToUpdate());
        QVERIFY(_launches.isEmpty());
    }

    void lengthlessDownloadStaysAtZeroUntilTheEnd()
    {
        _host->onReply("GET", "/files/setup",
            FakeReply::stream(200, FakeSse::pieces(kInstaller, 512, 1), FakeStreamEnd::End,
                FakeStreamMode::Chunked, { { "Content-Type", "application/octet-stream" } }));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        QList<double> fractions;
        connect(_service.get(), &UpdateService::progressChanged, this, [&] {
            if (_service->progress().fraction)
                fractions << *_service->progress().fraction;
        });
        prepare();
        // 0 until the body is complete; the last report may then be whole.
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.first(), 0.0);
        for (int i = 1; i < fractions.size(); ++i)
            QVERIFY2(fractions.at(i) == 0.0 || (i == fractions.size() - 1 && fractions.at(i) == 1.0),
                qPrintable(QString::number(fractions.at(i))));
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::readyToInstall));
    }

    void secondDownloadRequestIsIgnored()
    {
        _host->onReply(
            "GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream").after(100));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        auto first = _service->startDownloadAndPrepare();
        runTask(_service->startDownloadAndPrepare());
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::downloading));
        runTask(std::move(first));
        QCOMPARE(_host->count("GET", "/files/setup"), 1);
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::readyToInstall));
    }

    void noDescriptorSkipsTheDownload()
    {
        serveManifest(Json { { "version", "1.5.0" } });
        check();
        QVERIFY(_service->availableUpdate());
        QSignalSpy progress(_service.get(), &UpdateService::progressChanged);
        prepare();
        QCOMPARE(progress.size(), 0);
        QVERIFY(
            !_debug.filter(QStringLiteral("[UpdateService] No platform descriptor in manifest")).isEmpty());
    }

    void restartOutsideReadyToInstallIsANoOp()
    {
        runTask(_service->restartToUpdate());
        QVERIFY(_debug.contains(
            QStringLiteral("[UpdateService] restartToUpdate: no prepared installer — no-op.")));
        _host->onReply("GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream"));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        prepare();
        _service->setProgress(UpdateProgress::idle());
        runTask(_service->restartToUpdate());
        QVERIFY(_launches.isEmpty());
        QVERIFY(_debug.contains(QStringLiteral(
            "[UpdateService] restartToUpdate: phase is UpdatePhase.idle, expected readyToInstall — no-op.")));
    }

    void installerChangedAfterVerificationIsNotStarted()
    {
        _host->onReply("GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream"));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        prepare();
        QFile file(*_service->preparedInstallerPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("tampered");
        file.close();
        runTask(_service->restartToUpdate());
        QVERIFY(_launches.isEmpty());
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::error));
        QVERIFY(!QFile::exists(file.fileName()));
    }

    void failureMarkerOfAnEarlierRun_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("message");

        const QString generic
            = QStringLiteral("Couldn't finish installing the update automatically. Download the latest build "
                             "from ")
            + UpdateService::downloadPageAddress() + '.';
        QTest::newRow("app running")
            << QByteArray(R"({"reason":"app_running"})") << true
            << "Nuvoro Vesk was still running, so the update could not be installed. Close "
               "it completely — or restart your PC — and try again.";
        QTest::newRow("app running, Tarvenix brand")
            << QByteArray(R"({"reason":"app_running"})") << false
            << "Tarvenix was still running, so the update could not be installed. Close "
               "it completely — or restart your PC — and try again.";
        QTest::newRow("other reason") << QByteArray(R"({"reason":"disk_full"})") << false << generic;
        QTest::newRow("reason not a string") << QByteArray(R"({"reason":1})") << false << generic;
        QTest::newRow("not JSON") << QByteArray("garbage") << false << generic;
    }

    void failureMarkerOfAnEarlierRun()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, nuvoro);
        QFETCH(QString, message);
        if (nuvoro)
            BrandConfig::initialize();
        const QString path = QDir(tempDir()).filePath(QStringLiteral("nuvoro_update_failed.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(marker);
        file.close();
        serveManifest(manifest("1.4.0", downloadEntry()));
        check();
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::error));
        QCOMPARE(_service->progress().error.value_or(QString()), message);
        QVERIFY(!QFile::exists(path));
        // Reported once: the next check finds no marker.
        _service->setProgress(UpdateProgress::idle());
        check();
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::idle));
    }

    void onePeriodicTimer()
    {
        serveManifest(manifest("1.4.0", downloadEntry()));
        check();
        check();
        check();
        QVERIFY(_service->hasPeriodicCheck());
        const QList<QTimer*> timers = _service->findChildren<QTimer*>();
        int repeating = 0;
        for (QTimer* timer : timers)
            repeating += (!timer->isSingleShot() && timer->interval() == 14400 * 1000) ? 1 : 0;
        QCOMPARE(repeating, 1);
    }

    // Start-up and every return to the foreground call checkForUpdate; a
    // window activated and deactivated all the time must not fetch the
    // manifest each time. The periodic and the user's checks are not held back.
    void foregroundChecksFetchAtMostOncePerInterval()
    {
        serveManifest(manifest("1.5.0", downloadEntry()));
        qint64 now = 1'000'000;
        _service->setClockForTesting([&now] { return now; });
        const auto fetches = [this] { return _host->count("GET", QStringLiteral("/nuvoro/latest.json")); };

        check();
        QCOMPARE(fetches(), 1);
        QVERIFY(_service->hasPeriodicCheck());
        for (int i = 0; i < 30; ++i) {
            now += 2'000;
            check();
        }
        QCOMPARE(fetches(), 1);
        QCOMPARE(_service->availableUpdate()->version, QStringLiteral("1.5.0"));

        // A marker left by an installer is still reported on a held-back call.
        const QString marker = QDir(tempDir()).filePath(QStringLiteral("nuvoro_update_failed.json"));
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"reason":"app_running"})");
        file.close();
        check();
        QCOMPARE(fetches(), 1);
        QCOMPARE(int(_service->progress().phase), int(UpdatePhase::error));
        QVERIFY(!QFile::exists(marker));

        QCOMPARE(int(runTask(_service->checkForUpdateUserInitiated())), int(UpdateCheckOutcome::available));
        QCOMPARE(fetches(), 2);

        // 15 minutes after the last foreground fetch the next one goes out.
        now = 1'000'000 + 15 * 60'000 - 1;
        check();
        QCOMPARE(fetches(), 2);
        now += 1;
        check();
        QCOMPARE(fetches(), 3);
        check();
        QCOMPARE(fetches(), 3);
    }

    void automaticTestRunArming_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("armed");

        QTest::newRow("1") << QByteArray("1") << 1;
        QTest::newRow("true") << QByteArray("true") << 0;
        QTest::newRow("yes") << QByteArray("yes") << 0;
        QTest::newRow("1 with space") << QByteArray(" 1") << 0;
    }

    void automaticTestRunArming()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, armed);
        qputenv("NUVORO_TEST_AUTO_UPDATE", value);
        serveManifest(manifest("1.4.0", downloadEntry()));
        check();
        check();
        if (armed) {
            QTRY_VERIFY(NetFixture::fileLog().contains(
                QStringLiteral("[UpdateService] TEST driver: no update available — done.")));
        }
        QVERIFY(fakeSettle());
        const QString log = NetFixture::fileLog();
        QCOMPARE(int(log.count(QStringLiteral("[UpdateService] TEST driver armed (manifest="))), armed);
        QCOMPARE(int(log.count(QStringLiteral("[UpdateService] TEST driver: no update available — done."))),
            armed);
    }

    void automaticTestRunDownloadsAndRestarts()
    {
        qputenv("NUVORO_TEST_AUTO_UPDATE", "1");
        _host->onReply("GET", "/files/setup", FakeReply::text(200, kInstaller, "application/octet-stream"));
        serveManifest(manifest("1.5.0", downloadEntry()));
        check();
        QTRY_VERIFY(
            NetFixture::fileLog().contains(QStringLiteral("TEST driver: restartToUpdate() RETURNED")));
        QCOMPARE(_launches.size(), 1);
        const QString log = NetFixture::fileLog();
        QVERIFY(log.contains(
            QStringLiteral("[UpdateService] TEST driver: update 1.5.0 available — downloading.")));
        QVERIFY(log.contains(
            QStringLiteral("[UpdateService] TEST driver: restartToUpdate() RETURNED — apply failed "
                           "(error=Couldn't exit the app to finish the update.")));
    }
};

VESK_TEST_MAIN(TstUpdateService)
#include "tst_update_service.moc"
