#include "base/debug_print.h"
#include "logging/console_log_service.h"
#include "logging/qt_message_routing.h"
#include "test_environment.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTest>

namespace {
Q_LOGGING_CATEGORY(lcRoutingTest, "vesk.routing.test")
}

class TstQtMessageRouting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installQtMessageRouting(); }
    void cleanup() { setDebugPrint(nullptr); }

    void qtMessagesReachDebugPrintAndTheConsole()
    {
        QStringList printed;
        setDebugPrint([&printed](const QString& line) { printed << line; });
        ConsoleLogService console;
        console.initialize();

        qWarning("[ASSERT] broken %d", 7);
        qDebug() << "plain";
        qCWarning(lcRoutingTest) << "categorised";

        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed.at(0), QStringLiteral("[ASSERT] broken 7"));
        QCOMPARE(printed.at(1), QStringLiteral("plain"));
        QVERIFY2(printed.at(2).contains(QStringLiteral("categorised")), qPrintable(printed.at(2)));
        QCOMPARE(console.logs().size(), 3);
    }

    void printFunctionThatUsesQtLoggingDoesNotLoop()
    {
        int calls = 0;
        setDebugPrint([&calls](const QString& line) {
            ++calls;
            qDebug("echo: %s", qPrintable(line));
        });
        qWarning("outer");
        QCOMPARE(calls, 1);
    }

    void installingTwiceKeepsOneRoute()
    {
        installQtMessageRouting();
        QStringList printed;
        setDebugPrint([&printed](const QString& line) { printed << line; });
        qInfo("once");
        QCOMPARE(printed, QStringList { QStringLiteral("once") });
    }
};

VESK_TEST_MAIN(TstQtMessageRouting)
#include "tst_qt_message_routing.moc"
