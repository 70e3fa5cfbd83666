// Runs the two built entry points as a user would start them (offscreen,
// with a temporary HOME) and reads what they print and log.
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
struct Run {
    QStringList debugLines;
    QStringList fileLogLines;
};

Run runUntilIdle(const QString& binary, const QString& brandFolder)
{
    Run run;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.path() + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No keyring here: the tokens stay in memory.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The production entry points look their hosts up at start. Run as root
    // (CI), they get a network of their own with nothing in it, so that no
    // lookup leaves the machine; they need no network to reach idle.
    if (::geteuid() == 0 && QFile::exists(QStringLiteral("/usr/bin/unshare")))
        process.start(
            QStringLiteral("/usr/bin/unshare"), { QStringLiteral("-n"), QStringLiteral("--"), binary });
    else
        process.start(binary, {});
    if (!process.waitForStarted(10000))
        return run;
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && !out.contains("Deferred initialization complete")) {
        process.waitForReadyRead(200);
        out += process.readAll();
    }
    process.kill();
    process.waitForFinished(5000);
    out += process.readAll();
    for (const QByteArray& line : out.split('\n'))
        run.debugLines << QString::fromUtf8(line);
    QFile log(home.path() + QStringLiteral("/Documents/") + brandFolder + QStringLiteral("/http_logs.txt"));
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.isEmpty())
                run.fileLogLines << QString::fromUtf8(line.mid(line.indexOf("] ") + 2));
        }
    }
    return run;
}

// Index of the first line starting with `prefix`, or -1.
int find(const QStringList& lines, const QString& prefix)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix))
            return i;
    }
    return -1;
}
} // namespace

class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultBrandRunsTheSequenceInOrder()
    {
        const Run run
            = runUntilIdle(QStringLiteral(VESK_APP_BINARY), QStringLiteral("vesk-tarvenix-production"));
        const QStringList& d = run.debugLines;
        QCOMPARE(find(d, QStringLiteral("[BrandConfig]")), -1);
        const QStringList order = {
            QStringLiteral("[MAIN] \U0001F680 App starting..."),
            QStringLiteral("[MAIN] \u2705 "),
            QStringLiteral("[MAIN] \u23ED\uFE0F "),
            QStringLiteral("[MAIN] About to initialize DioClient..."),
            QStringLiteral("[MAIN] \u2705 DioClient initialization completed successfully"),
            QStringLiteral("[MAIN] About to initialize NotificationService (critical only)..."),
            QStringLiteral("[MAIN] \u2705 NotificationService critical initialization complete"),
            QStringLiteral("[MAIN] About to initialize AuthService..."),
            QStringLiteral("[MAIN] \u2705 AuthService initialized, authenticated: false"),
            QStringLiteral("[MAIN] AppModules and FileLogger will initialize after first frame"),
            QStringLiteral("[MAIN] \U0001F389 Running app..."),
            QStringLiteral("[MAIN] \U0001F389 App is now running!"),
            QStringLiteral("[MAIN] \U0001F504 Starting deferred initialization..."),
            QStringLiteral("[MAIN] \u2705 NotificationService fully initialized (deferred)"),
            QStringLiteral("[MAIN] \u2705 ConnectivityService initialized (deferred)"),
            QStringLiteral("[MAIN] \u2705 Deferred initialization complete"),
        };
        int last = -1;
        for (const QString& prefix : order) {
            const int at = find(d, prefix);
            QVERIFY2(at > last, qPrintable(prefix + QStringLiteral(" out of order in:\n") + d.join('\n')));
            last = at;
        }

        const QStringList expectedLog = {
            QStringLiteral("[COLD_START] Keychain probe: access=false refresh=false expiry=null"),
            QStringLiteral("[MAIN] Skipping push messaging setup: not supported on this platform"),
            QStringLiteral("[APP_START] Application started - logging system initialized"),
        };
        for (const QString& line : expectedLog)
            QVERIFY2(run.fileLogLines.contains(line), qPrintable(run.fileLogLines.join('\n')));
        QVERIFY(run.fileLogLines.indexOf(expectedLog[0]) < run.fileLogLines.indexOf(expectedLog[2]));
    }

    void nuvoroEntryFixesTheBrandFirst()
    {
        const Run run
            = runUntilIdle(QStringLiteral(VESK_NUVORO_BINARY), QStringLiteral("vesk-nuvoro-production"));
        QVERIFY(run.debugLines.size() > 2);
        QCOMPARE(run.debugLines.value(0), QStringLiteral("[BrandConfig] Initialized with brand: nuvoro"));
        QCOMPARE(run.debugLines.value(1), QStringLiteral("[MAIN] \U0001F680 App starting..."));
        // The data folder follows the brand.
        QVERIFY(run.fileLogLines.contains(
            QStringLiteral("[APP_START] Application started - logging system initialized")));
    }

    void localEntryRunsTheSameSequence()
    {
        const Run run
            = runUntilIdle(QStringLiteral(VESK_LOCAL_BINARY), QStringLiteral("vesk-tarvenix-production"));
        QCOMPARE(run.debugLines.value(0), QStringLiteral("[MAIN] \U0001F680 App starting..."));
        QVERIFY2(find(run.debugLines, QStringLiteral("[MAIN] \u2705 Deferred initialization complete")) > 0,
            qPrintable(run.debugLines.join('\n')));
    }
};

VESK_TEST_MAIN(TstStartup)
#include "tst_startup.moc"
