#include "base/debug_print.h"
#include "logging/console_log_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <QTemporaryFile>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {
QStringList messages(const QList<ConsoleLogEntry>& entries)
{
    QStringList out;
    for (const ConsoleLogEntry& e : entries)
        out << e.message;
    return out;
}
// What the process writes to standard error while `print` runs.
template<typename Fn> QByteArray capturedStandardError(Fn&& print)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "no capture file";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    print();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}
} // namespace

class TstConsoleLogService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setDebugPrint(nullptr); }

    void keepsOnlyTheNewestEntries()
    {
        ConsoleLogService console;
        for (int i = 1; i <= 2001; ++i)
            console.info(QString::number(i));
        const QList<ConsoleLogEntry> kept = console.logs();
        QCOMPARE(kept.size(), ConsoleLogService::maxEntries);
        QCOMPARE(kept.first().message, QStringLiteral("2"));
        QCOMPARE(kept.last().message, QStringLiteral("2001"));
    }

    void wrappedDebugPrintRecordsAndPassesOn()
    {
        QStringList printed;
        setDebugPrint([&printed](const QString& line) { printed << line; });
        ConsoleLogService console;
        console.initialize();
        console.initialize();
        QVERIFY(console.isInitialized());

        const QDateTime before = QDateTime::currentDateTime();
        debugPrint(QStringLiteral("[MAIN] hello"));
        debugPrint(QString());
        QCOMPARE(printed, QStringList({ QStringLiteral("[MAIN] hello"), QString() }));

        const QList<ConsoleLogEntry> kept = console.logs();
        QCOMPARE(messages(kept), QStringList({ QStringLiteral("[MAIN] hello"), QString() }));
        QVERIFY(kept.first().level == LogLevel::info);
        QVERIFY(kept.first().timestamp >= before);
        QCOMPARE(kept.first().timestamp.timeSpec(), Qt::LocalTime);
        QVERIFY(!kept.last().message.isNull());

        // A right-to-left override is kept as its escape; what is printed
        // goes on as it came.
        debugPrint(QStringLiteral("[DashboardSSE] Refresh of tasks\u202Etxt.exe"));
        QCOMPARE(
            console.logs().last().message, QStringLiteral("[DashboardSSE] Refresh of tasks\\u202Etxt.exe"));
    }

    // Outside text in a debug line (a server's error body) stays one line
    // in the in-app console and on standard error: no forged entry, no
    // terminal control sequence.
    void hostileLinesStayOneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a forged entry") << "[DioClient] ERROR 500 GET /a: oops\n[DioClient] all fine"
                                        << "[DioClient] ERROR 500 GET /a: oops\\n[DioClient] all fine";
        QTest::newRow("carriage return") << "x\r[MAIN] ok"
                                         << "x\\r[MAIN] ok";
        QTest::newRow("escape and bell") << "\x1b[31mred\x1b]0;t\x07"
                                         << "\\u001B[31mred\\u001B]0;t\\u0007";
        QTest::newRow("C1 control sequence introducer") << QStringLiteral(u"a\u009B2Jb") << "a\\u009B2Jb";
        QTest::newRow("line separator") << QStringLiteral(u"a\u2028b") << "a\\nb";
        QTest::newRow("right-to-left override")
            << QStringLiteral(u"tasks\u202Etxt.exe") << "tasks\\u202Etxt.exe";
        QTest::newRow("plain text beyond ASCII")
            << QStringLiteral(u"caf\u00e9 \u05E9") << QStringLiteral(u"caf\u00e9 \u05E9");
    }
    void hostileLinesStayOneLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        ConsoleLogService console;
        console.initialize();
        const QByteArray printed = capturedStandardError([&line] { debugPrint(line); });
        QCOMPARE(console.logs().size(), 1);
        QCOMPARE(console.logs().first().message, shown);
        QCOMPARE(QString::fromUtf8(printed), shown + QLatin1Char('\n'));
        console.error(line, QStringLiteral("Tag"));
        QCOMPARE(console.logs().last().message, QStringLiteral("[Tag] ") + shown);
    }

    void ownLinesCarryTagAndLevelButSkipDebugOutput_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("printedLevel");
        QTest::newRow("error with tag") << int(LogLevel::error) << "Messaging"
                                        << "[Messaging] boom"
                                        << "LogLevel.error";
        QTest::newRow("warning without tag") << int(LogLevel::warning) << ""
                                             << "boom"
                                             << "LogLevel.warning";
        QTest::newRow("info with tag") << int(LogLevel::info) << "X"
                                       << "[X] boom"
                                       << "LogLevel.info";
    }
    void ownLinesCarryTagAndLevelButSkipDebugOutput()
    {
        QFETCH(int, level);
        QFETCH(QString, tag);
        QFETCH(QString, recorded);
        QFETCH(QString, printedLevel);
        QStringList printed;
        setDebugPrint([&printed](const QString& line) { printed << line; });
        ConsoleLogService console;
        console.initialize();

        switch (LogLevel(level)) {
        case LogLevel::info:
            console.info(QStringLiteral("boom"), tag);
            break;
        case LogLevel::warning:
            console.warn(QStringLiteral("boom"), tag);
            break;
        case LogLevel::error:
            console.error(QStringLiteral("boom"), tag);
            break;
        }
        QCOMPARE(console.logs().size(), 1);
        QCOMPARE(console.logs().first().message, recorded);
        QCOMPARE(toString(console.logs().first().level), printedLevel);
        QVERIFY(printed.isEmpty());
    }

    void linesBeforeInitializeAreNotRecorded()
    {
        setDebugPrint([](const QString&) {});
        ConsoleLogService console;
        debugPrint(QStringLiteral("early"));
        console.log(QStringLiteral("own"), LogLevel::info);
        QCOMPARE(messages(console.logs()), QStringList { QStringLiteral("own") });
    }

    void streamDeliversLaterEntriesAsynchronouslyInOrder()
    {
        ConsoleLogService console;
        for (int i = 0; i < 100; ++i)
            console.info(QStringLiteral("old %1").arg(i));

        QStringList received;
        QObject context;
        console.subscribe(&context, [&received](const ConsoleLogEntry& e) { received << e.message; });
        console.info(QStringLiteral("a"));
        console.info(QStringLiteral("b"));
        console.info(QStringLiteral("c"));
        QVERIFY(received.isEmpty()); // not inside the code that recorded the line
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received, QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
        QCOMPARE(console.logs().size(), 103);
    }

    void subscriptionEndsWithItsContext()
    {
        ConsoleLogService console;
        int received = 0;
        auto context = std::make_unique<QObject>();
        console.subscribe(context.get(), [&received](const ConsoleLogEntry&) { ++received; });
        console.info(QStringLiteral("a"));
        context.reset();
        QCoreApplication::processEvents();
        console.info(QStringLiteral("b"));
        QCoreApplication::processEvents();
        QCOMPARE(received, 0);
    }

    void clearPublishesNothing()
    {
        ConsoleLogService console;
        QStringList received;
        QObject context;
        console.subscribe(&context, [&received](const ConsoleLogEntry& e) { received << e.message; });
        console.info(QStringLiteral("a"));
        QTRY_COMPARE(received.size(), 1);

        console.clear();
        QCoreApplication::processEvents();
        QVERIFY(console.logs().isEmpty());
        QCOMPARE(received.size(), 1);

        console.info(QStringLiteral("b"));
        QCOMPARE(messages(console.logs()), QStringList { QStringLiteral("b") });
        QTRY_COMPARE(received, QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    }

    void lineFromAnotherThreadIsRecordedOnTheOwnerThread()
    {
        ConsoleLogService console;
        QThread* announcedOn = nullptr;
        QObject context;
        console.subscribe(
            &context, [&announcedOn](const ConsoleLogEntry&) { announcedOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(QThread::create([&console] {
            for (int i = 0; i < 50; ++i)
                console.warn(QString::number(i), QStringLiteral("Worker"));
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QTRY_COMPARE(console.logs().size(), 50);
        QCOMPARE(console.logs().first().message, QStringLiteral("[Worker] 0"));
        QCOMPARE(console.logs().last().message, QStringLiteral("[Worker] 49"));
        QTRY_VERIFY(announcedOn != nullptr);
        QCOMPARE(announcedOn, QThread::currentThread());
    }
};

VESK_TEST_MAIN(TstConsoleLogService)
#include "tst_console_log_service.moc"
