#include "base/debug_print.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_tools_manager.h"
#include "fake_host.h"
#include "platform/memory_preferences_store.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A stand-in for a tool: answers "-version" (and anything else) with success.
const QByteArray kToolScript = "#!/bin/sh\nexit 0\n";
const QByteArray kProbeScript = "#!/bin/sh\necho probe\nexit 0\n";

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Json fileEntry(const FakeHost& host, const char* name, const char* path, const QByteArray& bytes)
{
    return Json { { "name", name }, { "url", json::toStd(host.url(QString::fromLatin1(path)).toString()) },
        { "sha256", json::toStd(sha256(bytes)) }, { "sizeBytes", bytes.size() } };
}

Json manifest(const FakeHost& host, const char* build)
{
    return Json { { "build", build },
        { "files",
            Json::array({ fileEntry(host, "ffmpeg", "/files/ffmpeg", kToolScript),
                fileEntry(host, "ffprobe", "/files/ffprobe", kProbeScript) }) } };
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString failureOf(QCoro::Task<> task)
{
    try {
        runTask(std::move(task));
    } catch (const VideoToolsException& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TstVideoTools : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _root;
    std::unique_ptr<FakeHost> _host;
    QStringList _lines;

    VideoToolsManager& manager() { return VideoToolsManager::instance(); }
    QString root() const { return QDir(_root->path()).filePath("video-tools"); }

    void serveFiles()
    {
        _host->onReply("GET", "/files/ffmpeg", FakeReply::text(200, kToolScript, "application/octet-stream"));
        _host->onReply(
            "GET", "/files/ffprobe", FakeReply::text(200, kProbeScript, "application/octet-stream"));
    }

private Q_SLOTS:
    void init()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        _root = std::make_unique<QTemporaryDir>();
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        manager().setToolsRootForTesting(root());
        manager().setManifestUrlForTesting(_host->url("/video-tools/linux-x64/latest.json").toString());
        FfmpegService::instance().resetCache();
        _lines.clear();
        setDebugPrint([this](const QString& line) { _lines << line; });
    }
    void cleanup()
    {
        setDebugPrint({});
        FfmpegService::instance().resetCache();
        _host.reset();
    }

    void manifestReading_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("total");
        const QByteArray good
            = R"({"build":"b1","notice":"https://d/n","files":[{"name":"ffmpeg","url":"https://d/f","sha256":"AB","sizeBytes":10},)"
              R"({"name":"ffprobe","url":"https://d/p","sha256":"cd","sizeBytes":"5"},{"name":"","url":"u","sha256":"x"},3]})";
        QTest::newRow("incomplete and odd entries are skipped") << good << 2 << qint64(10);
        QTest::newRow("build is a number")
            << QByteArray(R"({"build":7,"files":[{"name":"a","url":"u","sha256":"s"}]})") << -1 << qint64(0);
        QTest::newRow("license is not text")
            << QByteArray(R"({"build":"b","license":1,"files":[{"name":"a","url":"u","sha256":"s"}]})") << -1
            << qint64(0);
        QTest::newRow("a name is not text")
            << QByteArray(R"({"build":"b","files":[{"name":1,"url":"u","sha256":"s"}]})") << -1 << qint64(0);
        QTest::newRow("no complete entry")
            << QByteArray(R"({"build":"b","files":[{"name":"a","url":"u"}]})") << -1 << qint64(0);
        QTest::newRow("files not a list") << QByteArray(R"({"build":"b","files":{}})") << -1 << qint64(0);
        QTest::newRow("empty build") << QByteArray(
            R"({"build":"","files":[{"name":"a","url":"u","sha256":"s"}]})")
                                     << -1 << qint64(0);
    }
    void manifestReading()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, files);
        QFETCH(qint64, total);
        const std::optional<VideoToolsManifest> read
            = VideoToolsManifest::fromJson(json::parseOrThrow(document));
        QCOMPARE(read.has_value(), files >= 0);
        if (!read)
            return;
        QCOMPARE(int(read->files.size()), files);
        QCOMPARE(read->totalBytes(), total);
        QCOMPARE(read->notice, QStringLiteral("https://d/n"));
    }

    void namesThatMayBecomeFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "ffmpeg-7.1_b2.x" << true;
        QTest::newRow("64 characters") << QString(64, 'a') << true;
        QTest::newRow("65 characters") << QString(65, 'a') << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("climbs") << "../evil" << false;
        QTest::newRow("absolute") << "/usr/bin/ffmpeg" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("ends in a line feed") << "ffmpeg\n" << false;
        QTest::newRow("build ends in a line feed") << "b7\n" << false;
        QTest::newRow("starts with a line feed") << "\nffmpeg" << false;
        QTest::newRow("ends in a carriage return") << "ffmpeg\r" << false;
        QTest::newRow("line feed inside") << "ff\nmpeg" << false;
        QTest::newRow("with an extension") << "ffmpeg.exe" << true;
    }
    void namesThatMayBecomeFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(VideoToolsManager::isSafeName(name), safe);
    }

    // The whole first installation: both files checked, executable, their
    // digests recorded; leftovers and older builds removed; the runner finds
    // the new build, and a second call downloads nothing.
    void installsAndFindsTheTools()
    {
        Json served = manifest(*_host, "b2");
        served["files"][0]["sha256"] = json::toStd(sha256(kToolScript).toUpper());
        served["notice"] = json::toStd(_host->url("/files/notice").toString());
        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, served);
        _host->onReply("GET", "/files/notice", FakeReply::text(200, "licence text"));
        serveFiles();
        writeFile(QDir(root()).filePath(".tmp-b0-1/ffmpeg"), "left over");
        writeFile(QDir(root()).filePath("b1/readme"), "an older build without tools");

        QList<double> progress;
        QList<qint64> totals;
        std::function<void(double)> onProgress = [&progress](double fraction) { progress << fraction; };
        std::function<void(qint64)> onTotal = [&totals](qint64 bytes) { totals << bytes; };
        auto token = std::make_shared<VideoToolsCancelToken>();
        runTask(manager().ensureTools(token, onProgress, onTotal));

        const QString build = QDir(root()).filePath("b2");
        QCOMPARE(manager().installedToolsDir(), build);
        QCOMPARE(manager().installedBuild(), QStringLiteral("b2"));
        QCOMPARE(
            QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList { "b2" });
        QVERIFY(QFileInfo(QDir(build).filePath("ffmpeg")).isExecutable());
        QVERIFY(QFileInfo(QDir(build).filePath("ffprobe")).isExecutable());
        QVERIFY(QFile::exists(QDir(build).filePath("NOTICE.txt")));
        QCOMPARE(totals, QList<qint64>({ qint64(kToolScript.size() + kProbeScript.size()) }));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY(VideoToolsManager::verifyInstalledBuild(build));

        const std::optional<FfmpegBinaries> found = runTask(FfmpegService::instance().locate());
        QVERIFY(found);
        QCOMPARE(found->ffmpegPath, QDir(build).filePath("ffmpeg"));
        QVERIFY(_lines.contains(QStringLiteral("[ffmpeg] using ") + build));

        const int requests = _host->count();
        runTask(manager().ensureTools(nullptr, {}, {}));
        QCOMPARE(_host->count(), requests);
    }

    // A changed file is never run: the lookup passes the build by, and the
    // next ensureTools installs it again over the same name.
    void changedToolsAreNotRun()
    {
        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, manifest(*_host, "b1"));
        serveFiles();
        runTask(manager().ensureTools(nullptr, {}, {}));
        const QString build = QDir(root()).filePath("b1");
        writeFile(QDir(build).filePath("ffmpeg"), "#!/bin/sh\ntouch \"$0.ran\"\nexit 0\n");
        QVERIFY(!VideoToolsManager::verifyInstalledBuild(build));
        FfmpegService::instance().resetCache();
        const std::optional<FfmpegBinaries> found = runTask(FfmpegService::instance().locate());
        QVERIFY(!found || !found->ffmpegPath.startsWith(build));
        QVERIFY(!QFile::exists(QDir(build).filePath("ffmpeg.ran")));

        runTask(manager().ensureTools(nullptr, {}, {}));
        QVERIFY(_lines.contains(QStringLiteral(
            "[VideoTools] installed tools present but unusable (unsigned or broken) — reinstalling")));
        QVERIFY(VideoToolsManager::verifyInstalledBuild(build));
        // A build folder without a record is not trusted either.
        QVERIFY(QFile::remove(QDir(build).filePath(VideoToolsManager::hashesFileName)));
        QVERIFY(!VideoToolsManager::verifyInstalledBuild(build));
    }

    // Every refused or failed installation leaves the installed build as it
    // was and no temporary folder behind.
    void refusedInstallations_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString unreachable
            = "Couldn't reach the download. Please check your connection and try again.";
        QTest::newRow("wrong digest") << "hash"
                                      << "The download didn't check out. Please try again.";
        QTest::newRow("file from another host") << "host" << unreachable;
        QTest::newRow("file over another scheme") << "scheme" << unreachable;
        QTest::newRow("build name climbs out") << "build" << unreachable;
        QTest::newRow("file name climbs out") << "name" << unreachable;
        QTest::newRow("the same file twice") << "twice" << unreachable;
        QTest::newRow("build name ends in a line feed") << "build-line-feed" << unreachable;
        QTest::newRow("file name ends in a line feed") << "name-line-feed" << unreachable;
        QTest::newRow("file answers 500") << "status"
                                          << "Download failed. Please try again.";
        QTest::newRow("manifest answers 503") << "manifest" << unreachable;
    }
    void refusedInstallations()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        writeFile(QDir(root()).filePath("old/ffmpeg"), kToolScript);
        writeFile(QDir(root()).filePath("old/ffprobe"), kToolScript);
        Json served = manifest(*_host, "b2");
        Json& second = served["files"][1];
        if (fault == "hash")
            second["sha256"] = json::toStd(sha256("something else"));
        else if (fault == "host")
            second["url"] = "http://localhost:" + std::to_string(_host->port()) + "/files/ffprobe";
        else if (fault == "scheme")
            second["url"] = "ftp://127.0.0.1:" + std::to_string(_host->port()) + "/files/ffprobe";
        else if (fault == "build")
            served["build"] = "..";
        else if (fault == "name")
            second["name"] = "../../bin/ffprobe";
        else if (fault == "twice")
            second["name"] = "ffmpeg";
        else if (fault == "build-line-feed")
            served["build"] = "b7\n";
        else if (fault == "name-line-feed")
            second["name"] = "ffprobe\n";
        serveFiles();
        if (fault == "status")
            _host->onJson("GET", "/files/ffprobe", 500, Json::object());
        if (fault == "manifest")
            _host->onJson("GET", "/video-tools/linux-x64/latest.json", 503, Json::object());
        else
            _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, served);

        QCOMPARE(failureOf(manager().ensureTools(nullptr, {}, {})), message);
        QCOMPARE(
            QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList { "old" });
        QCOMPARE(manager().installedBuild(), QStringLiteral("old"));
        QVERIFY(!QFile::exists(QDir(_root->path()).filePath("bin/ffprobe")));
    }

    void cancelDuringTheTransfer()
    {
        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, manifest(*_host, "b2"));
        serveFiles();
        _host->onReply("GET", "/files/ffprobe", FakeReply::hang());
        auto token = std::make_shared<VideoToolsCancelToken>();
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [this, token] {
            if (_host->count("GET", "/files/ffprobe") > 0)
                token->cancel();
        });
        poll.start(5);
        QString text;
        try {
            runTask(manager().ensureTools(token, {}, {}));
        } catch (const VideoToolsCancelledException& error) {
            text = QString::fromUtf8(error.what());
        }
        QCOMPARE(text, QStringLiteral("Cancelled."));
        QVERIFY(!QDir(root()).exists()
            || QDir(root()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(!manager().isInstalling());
    }

    // The quiet update: nothing without an installed build; a newer build
    // replaces the older one, and the runner forgets the removed tools.
    void backgroundUpdate()
    {
        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, manifest(*_host, "b2"));
        serveFiles();
        runTask(manager().checkForUpdate());
        QCOMPARE(_host->count(), 0);

        Json first = manifest(*_host, "b1");
        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, first);
        runTask(manager().ensureTools(nullptr, {}, {}));
        const std::optional<FfmpegBinaries> before = runTask(FfmpegService::instance().locate());
        QVERIFY(before && before->ffmpegPath.contains("/b1/"));

        _host->onJson("GET", "/video-tools/linux-x64/latest.json", 200, manifest(*_host, "b2"));
        runTask(manager().checkForUpdate());
        QCOMPARE(manager().installedBuild(), QStringLiteral("b2"));
        QVERIFY(!QDir(QDir(root()).filePath("b1")).exists());
        const std::optional<FfmpegBinaries> after = runTask(FfmpegService::instance().locate());
        QVERIFY(after && after->ffmpegPath.contains("/b2/"));
        QVERIFY(_lines.contains("[VideoTools] update available: b1 -> b2"));

        // The same build again: only the manifest is read.
        const int requests = _host->count();
        runTask(manager().checkForUpdate());
        QCOMPARE(_host->count(), requests + 1);
    }

    // Folders anyone may write to are never searched, and the configured
    // folder counts only as an absolute path.
    void lookupSkipsUnsafeFolders()
    {
        // Real tools on the search path would be found before the configured
        // folder: the search path is an empty folder here.
        QTemporaryDir emptyPath;
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        const auto restorePath = qScopeGuard([&oldPath] { qputenv("PATH", oldPath); });
        FfmpegService::instance().resetCache();
        QTemporaryDir shared;
        writeFile(QDir(shared.path()).filePath("ffmpeg"), kToolScript);
        writeFile(QDir(shared.path()).filePath("ffprobe"), kToolScript);
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        QVERIFY(FfmpegService::isWorldWritable(shared.path()));
        PreferencesStore::instance().setString("ffmpeg_custom_dir", shared.path());
        std::optional<FfmpegBinaries> found = runTask(FfmpegService::instance().locate());
        QVERIFY(!found || !found->ffmpegPath.startsWith(shared.path()));
        QVERIFY(_lines.contains("[ffmpeg] skipped a folder anyone can write to: " + shared.path()));

        QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FfmpegService::instance().resetCache();
        found = runTask(FfmpegService::instance().locate());
        QVERIFY(found);
        QCOMPARE(found->ffmpegPath, QDir(shared.path()).filePath("ffmpeg"));

        PreferencesStore::instance().setString("ffmpeg_custom_dir", "relative/bin");
        FfmpegService::instance().resetCache();
        runTask(FfmpegService::instance().locate());
        QVERIFY(_lines.contains("[ffmpeg] custom dir is not an absolute path, skipped: relative/bin"));
    }
};

VESK_TEST_MAIN(TstVideoTools)
#include "tst_video_tools.moc"
