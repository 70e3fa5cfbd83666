#include "config/brand_config.h"
#include "platform/crash_writer.h"
#include "platform/platform_folders.h"
#include "test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every entry below `path`, relative to it, sorted.
QStringList everythingUnder(const QString& path)
{
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(path).relativeFilePath(it.next());
    found.sort();
    return found;
}

int modeOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

class TstCrashWriter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    QString base() const { return QDir(_dir->path()).filePath(QStringLiteral("local")); }

private Q_SLOTS:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        PlatformFolders::overrideForTesting(
            QDir(_dir->path()).filePath(QStringLiteral("documents")), _dir->path(), base());
    }
    void cleanup()
    {
        CrashWriter::uninstall();
        BrandConfig::resetForTesting();
        PlatformFolders::overrideForTesting({}, {}, {});
    }

    void installingMakesNoFolder_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::newRow("default brand") << false;
        QTest::newRow("nuvoro brand") << true;
    }
    // Until there is a crash to write, the writer leaves the data folder as
    // it found it, whichever brand runs.
    void installingMakesNoFolder()
    {
        QFETCH(bool, nuvoro);
        if (nuvoro)
            BrandConfig::initialize();
        QVERIFY(QDir().mkpath(base()));
        QVERIFY(CrashWriter::install({ QStringLiteral("1.0.0"), QStringLiteral("7") }));
        QVERIFY(CrashWriter::isInstalled());
        QCOMPARE(everythingUnder(base()), QStringList());
        // New metadata for the installed handlers: still nothing on disk.
        QVERIFY(CrashWriter::install({ QStringLiteral("1.0.1"), QStringLiteral("8") }));
        QCOMPARE(everythingUnder(base()), QStringList());
    }

    void aCrashWritesItsPairIntoAnOwnerOnlyFolder_data()
    {
        QTest::addColumn<bool>("baseExists");
        QTest::newRow("data folder present") << true;
        QTest::newRow("data folder not made yet") << false;
    }
    // The handler runs in a child that then dies of the signal; the folder
    // is made then, for the owner alone, and holds the pair.
    void aCrashWritesItsPairIntoAnOwnerOnlyFolder()
    {
        QFETCH(bool, baseExists);
        if (baseExists)
            QVERIFY(QDir().mkpath(base()));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit noCore { 0, 0 };
            setrlimit(RLIMIT_CORE, &noCore);
            if (!CrashWriter::install({ QStringLiteral("1.0.0"), QStringLiteral("7") }))
                _exit(3);
            raise(SIGABRT);
            _exit(4);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGABRT);

        const QString folder = CrashWriter::crashFolder();
        QCOMPARE(modeOf(folder), 0700);
        const QStringList pair = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(pair.size(), 2);
        const QString stem = QFileInfo(pair.first()).completeBaseName();
        QVERIFY2(stem.startsWith(QStringLiteral("crash-")), qPrintable(stem));
        QCOMPARE(pair, (QStringList { stem + QStringLiteral(".dmp"), stem + QStringLiteral(".json") }));
        for (const QString& name : pair)
            QCOMPARE(modeOf(QDir(folder).filePath(name)), 0600);
        const QString relative = QDir(base()).relativeFilePath(folder);
        QCOMPARE(everythingUnder(base()),
            (QStringList { QFileInfo(relative).path(), relative, relative + QLatin1Char('/') + pair[0],
                relative + QLatin1Char('/') + pair[1] }));
    }
};

VESK_TEST_MAIN(TstCrashWriter)
#include "tst_crash_writer.moc"
