#include "base/debug_print.h"
#include "config/brand_config.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"
#include "platform/platform_folders.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct LogCapture {
    LogCapture()
        : previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~LogCapture() { setDebugPrint(previous); }
    QStringList matching(const QString& prefix) const { return lines.filter(prefix); }
    DebugPrintFunction previous;
    QStringList lines;
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the task to its end and gives the text of what it threw (empty when
// it succeeded).
QString outcome(QCoro::Task<> task)
{
    QString error;
    bool finished = false;
    [](QCoro::Task<> t, QString* error, bool* finished) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            if (error->isEmpty())
                *error = QStringLiteral("?");
        }
        *finished = true;
    }(std::move(task), &error, &finished);
    if (!QTest::qWaitFor([&] { return finished; }, 10000))
        return QStringLiteral("did not finish");
    return error;
}
} // namespace

class TstHiveBootstrap : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> _dir;
    QStringList _sinkLines;

    QString documents() const { return _dir->filePath(QStringLiteral("Documents")); }
    QString legacy(const QString& box) const
    {
        return QDir(documents()).filePath(BoxStore::fileNameFor(box));
    }
    QString current(const QString& box) const
    {
        return QDir(HiveBootstrap::dataFolder()).filePath(BoxStore::fileNameFor(box));
    }

private Q_SLOTS:
    void init()
    {
        BrandConfig::resetForTesting();
        HiveBootstrap::resetForTesting();
        _dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(documents());
        PlatformFolders::overrideForTesting(
            documents(), _dir->filePath(QStringLiteral("tmp")), _dir->filePath(QStringLiteral("local")));
        _sinkLines.clear();
        HiveBootstrap::setFileLogSink([this](const QString& line) { _sinkLines.append(line); });
    }

    void cleanup()
    {
        HiveBootstrap::setFileLogSink({});
        HiveBootstrap::resetForTesting();
        PlatformFolders::overrideForTesting({}, {}, {});
        BrandConfig::resetForTesting();
    }

    void folderNameFollowsTheBrand()
    {
        QCOMPARE(HiveBootstrap::subdirectory(), QStringLiteral("vesk-tarvenix-production"));
        QCOMPARE(HiveBootstrap::dataFolder(), documents() + QStringLiteral("/vesk-tarvenix-production"));
        BrandConfig::initialize();
        QCOMPARE(HiveBootstrap::subdirectory(), QStringLiteral("vesk-nuvoro-production"));
    }

    void migratesLegacyBoxesOnce_data()
    {
        QTest::addColumn<QStringList>("legacyFiles");
        QTest::addColumn<QStringList>("legacyFolders");
        QTest::addColumn<QStringList>("alreadyCurrent");
        QTest::addColumn<QStringList>("expectMigrated");

        const QString w = QStringLiteral("widget_cache");
        const QString d = QStringLiteral("dismissed_widgets");
        const QString b = QStringLiteral("desktop_context_buffer");
        // The desktop context buffer is never copied: its screen text stays
        // out of the shared store.
        QTest::newRow("all three, no data folder")
            << QStringList { w, d, b } << QStringList {} << QStringList {} << QStringList { w, d };
        QTest::newRow("nothing legacy")
            << QStringList {} << QStringList {} << QStringList {} << QStringList {};
        QTest::newRow("legacy folder is not copied")
            << QStringList { w, b } << QStringList { d } << QStringList {} << QStringList { w };
        QTest::newRow("current file wins over older legacy")
            << QStringList { w, d, b } << QStringList {} << QStringList { d } << QStringList { w };
    }
    void migratesLegacyBoxesOnce()
    {
        QFETCH(QStringList, legacyFiles);
        QFETCH(QStringList, legacyFolders);
        QFETCH(QStringList, alreadyCurrent);
        QFETCH(QStringList, expectMigrated);

        for (const QString& box : legacyFiles)
            writeFile(legacy(box), "legacy " + box.toUtf8());
        for (const QString& box : legacyFolders)
            QVERIFY(QDir().mkpath(legacy(box)));
        if (!alreadyCurrent.isEmpty())
            QVERIFY(QDir().mkpath(HiveBootstrap::dataFolder()));
        for (const QString& box : alreadyCurrent)
            writeFile(current(box), "current " + box.toUtf8());

        LogCapture log;
        QCOMPARE(outcome(HiveBootstrap::ensureInitialized()), QString());
        QVERIFY(HiveBootstrap::isInitialized());
        QVERIFY(QFileInfo(HiveBootstrap::dataFolder()).isDir());
        QCOMPARE(BoxStore::instance().folder(), HiveBootstrap::dataFolder());

        QStringList expectedDebug, expectedFile;
        for (const QString& box : expectMigrated) {
            expectedDebug << QStringLiteral("[HiveBootstrap] migrated \"") + box
                    + QStringLiteral("\" into vesk-tarvenix-production");
            expectedFile << QStringLiteral("[HiveBootstrap] migrated box \"") + box
                    + QStringLiteral("\" into vesk-tarvenix-production");
            QCOMPARE(readFile(current(box)), "legacy " + box.toUtf8());
            // The legacy copy stays where it was.
            QCOMPARE(readFile(legacy(box)), "legacy " + box.toUtf8());
        }
        QCOMPARE(log.matching(QStringLiteral("[HiveBootstrap]")), expectedDebug);
        QCOMPARE(_sinkLines, expectedFile);
        for (const QString& box : alreadyCurrent)
            QCOMPARE(readFile(current(box)), "current " + box.toUtf8());
        for (const QString& box : legacyFolders)
            QVERIFY(!QFileInfo::exists(current(box)));
        QVERIFY(!QFileInfo::exists(current(QStringLiteral("desktop_context_buffer"))));
        QVERIFY(QDir(HiveBootstrap::dataFolder()).entryList({ QStringLiteral("*.migrating") }).isEmpty());

        // The next start of the application copies and logs nothing.
        HiveBootstrap::resetForTesting();
        for (const QString& box : legacyFiles)
            writeFile(legacy(box), "newer legacy");
        LogCapture again;
        _sinkLines.clear();
        QCOMPARE(outcome(HiveBootstrap::ensureInitialized()), QString());
        QVERIFY(again.matching(QStringLiteral("[HiveBootstrap]")).isEmpty());
        QVERIFY(_sinkLines.isEmpty());
        for (const QString& box : expectMigrated)
            QCOMPARE(readFile(current(box)), "legacy " + box.toUtf8());
    }

    void migrationFailureIsLoggedAndTheStoreStillOpens()
    {
        writeFile(legacy(QStringLiteral("widget_cache")), "a");
        writeFile(legacy(QStringLiteral("dismissed_widgets")), "b");
        writeFile(legacy(QStringLiteral("desktop_context_buffer")), "c");
        // Something in the way of the second copy.
        const QString obstacle = current(QStringLiteral("dismissed_widgets")) + QStringLiteral(".migrating");
        QVERIFY(QDir().mkpath(obstacle + QStringLiteral("/inside")));

        LogCapture log;
        QCOMPARE(outcome(HiveBootstrap::ensureInitialized()), QString());
        QVERIFY(HiveBootstrap::isInitialized());
        const QStringList lines = log.matching(QStringLiteral("[HiveBootstrap]"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0),
            QStringLiteral("[HiveBootstrap] migrated \"widget_cache\" into vesk-tarvenix-production"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("[HiveBootstrap] legacy migration skipped: ")),
            qPrintable(lines.at(1)));
        QVERIFY(!QFileInfo::exists(current(QStringLiteral("dismissed_widgets"))));
        QVERIFY(!QFileInfo::exists(current(QStringLiteral("desktop_context_buffer"))));
        QVERIFY(BoxStore::instance().openBox(QStringLiteral("dismissed_widgets"))->isPersistent());
    }

    void concurrentCallersShareOneRun()
    {
        writeFile(legacy(QStringLiteral("widget_cache")), "a");
        QString first = QStringLiteral("pending"), second = QStringLiteral("pending");
        bool firstDone = false, secondDone = false;
        auto waitFor = [](QString* result, bool* done) -> QCoro::Task<> {
            try {
                co_await HiveBootstrap::ensureInitialized();
                *result = QString();
            } catch (const std::exception& e) {
                *result = QString::fromUtf8(e.what());
            }
            *done = true;
        };
        LogCapture log;
        waitFor(&first, &firstDone);
        waitFor(&second, &secondDone);
        QVERIFY(!HiveBootstrap::isInitialized());
        QTRY_VERIFY(firstDone && secondDone);
        QCOMPARE(first, QString());
        QCOMPARE(second, QString());
        QCOMPARE(HiveBootstrap::runsStarted(), 1);
        QCOMPARE(log.matching(QStringLiteral("[HiveBootstrap] migrated")).size(), 1);

        // Once done, later calls complete at once without another run.
        QCOMPARE(outcome(HiveBootstrap::ensureInitialized()), QString());
        QCOMPARE(HiveBootstrap::runsStarted(), 1);
    }

    void failedRunReachesEveryCallerAndIsRetried()
    {
        // The data folder cannot be created: a file stands in its place.
        writeFile(HiveBootstrap::dataFolder(), "not a folder");
        bool firstDone = false, secondDone = false;
        QString first, second;
        auto waitFor = [](QString* result, bool* done) -> QCoro::Task<> {
            try {
                co_await HiveBootstrap::ensureInitialized();
            } catch (const std::exception& e) {
                *result = QString::fromUtf8(e.what());
            }
            *done = true;
        };
        waitFor(&first, &firstDone);
        waitFor(&second, &secondDone);
        QTRY_VERIFY(firstDone && secondDone);
        QVERIFY(!first.isEmpty());
        QCOMPARE(second, first);
        QVERIFY(!HiveBootstrap::isInitialized());

        QVERIFY(QFile::remove(HiveBootstrap::dataFolder()));
        QCOMPARE(outcome(HiveBootstrap::ensureInitialized()), QString());
        QVERIFY(HiveBootstrap::isInitialized());
        QCOMPARE(BoxStore::instance().folder(), HiveBootstrap::dataFolder());
    }
};

VESK_TEST_MAIN(TstHiveBootstrap)
#include "tst_hive_bootstrap.moc"
