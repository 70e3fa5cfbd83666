#include "base/debug_print.h"
#include "platform/fake_connectivity_source.h"
#include "system/connectivity_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList changeLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("[ConnectivityService] Connectivity changed: ")))
            out << line;
    }
    return out;
}
} // namespace

class TstConnectivityService : public QObject {
    Q_OBJECT

    QStringList _debugLines;

private Q_SLOTS:
    void init()
    {
        _debugLines.clear();
        setDebugPrint([this](const QString& line) { _debugLines << line; });
    }
    void cleanup() { setDebugPrint(nullptr); }

    void disconnectedState_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("empty") << QStringList() << true;
        QTest::newRow("none") << QStringList { QStringLiteral("none") } << true;
        QTest::newRow("only none twice")
            << QStringList { QStringLiteral("none"), QStringLiteral("none") } << true;
        QTest::newRow("wifi") << QStringList { QStringLiteral("wifi") } << false;
        QTest::newRow("none and ethernet")
            << QStringList { QStringLiteral("none"), QStringLiteral("ethernet") } << false;
        QTest::newRow("unknown counts as connected") << QStringList { QStringLiteral("unknown") } << false;
    }
    void disconnectedState()
    {
        QFETCH(QStringList, kinds);
        QFETCH(bool, disconnected);
        QCOMPARE(ConnectivityService::isDisconnectedState(kinds), disconnected);
    }

    void initLogsTheStartingState_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("state");
        QTest::newRow("connected") << QStringList { QStringLiteral("ethernet") } << "connected";
        QTest::newRow("disconnected") << QStringList { QStringLiteral("none") } << "disconnected";
    }
    void initLogsTheStartingState()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, state);
        FakeConnectivitySource source(kinds);
        ConnectivityService service(&source);
        QVERIFY(!service.isDisconnected()); // connected until init
        service.init();
        QCOMPARE(_debugLines,
            QStringList({ QStringLiteral("[ConnectivityService] Initial state: ") + state,
                QStringLiteral("[ConnectivityService] Started monitoring connectivity") }));
    }

    void reconnectingResendsOnce()
    {
        FakeConnectivitySource source({ QStringLiteral("none") });
        ConnectivityService service(&source);
        QSignalSpy reconnected(&service, &ConnectivityService::reconnected);
        service.init();
        QVERIFY(service.isDisconnected());

        source.setKinds({ QStringLiteral("wifi") });
        QCOMPARE(reconnected.size(), 1);
        QCOMPARE(changeLines(_debugLines),
            QStringList {
                QStringLiteral("[ConnectivityService] Connectivity changed: [wifi] (disconnected: false)") });

        // From one network to another: still connected, nothing to re-send.
        source.setKinds({ QStringLiteral("ethernet") });
        QCOMPARE(reconnected.size(), 1);
        QVERIFY(!service.isDisconnected());
    }

    void droppingToAnEmptyListThenBackResends()
    {
        FakeConnectivitySource source({ QStringLiteral("wifi") });
        ConnectivityService service(&source);
        QSignalSpy reconnected(&service, &ConnectivityService::reconnected);
        service.init();

        source.setKinds({});
        QVERIFY(service.isDisconnected());
        QCOMPARE(reconnected.size(), 0);
        QCOMPARE(changeLines(_debugLines).last(),
            QStringLiteral("[ConnectivityService] Connectivity changed: [] (disconnected: true)"));

        source.setKinds({ QStringLiteral("none") });
        QCOMPARE(reconnected.size(), 0);

        source.setKinds({ QStringLiteral("mobile"), QStringLiteral("wifi") });
        QCOMPARE(reconnected.size(), 1);
        QCOMPARE(changeLines(_debugLines).last(),
            QStringLiteral("[ConnectivityService] Connectivity changed: [mobile, wifi] "
                           "(disconnected: false)"));
    }

    void changesBeforeInitAreNotFollowed()
    {
        FakeConnectivitySource source({ QStringLiteral("none") });
        ConnectivityService service(&source);
        QSignalSpy reconnected(&service, &ConnectivityService::reconnected);
        source.setKinds({ QStringLiteral("wifi") });
        QCOMPARE(reconnected.size(), 0);
        QVERIFY(_debugLines.isEmpty());
    }

    void initTwiceFollowsOnce()
    {
        FakeConnectivitySource source({ QStringLiteral("none") });
        ConnectivityService service(&source);
        QSignalSpy reconnected(&service, &ConnectivityService::reconnected);
        service.init();
        service.init();
        source.setKinds({ QStringLiteral("wifi") });
        QCOMPARE(reconnected.size(), 1);
        QCOMPARE(changeLines(_debugLines).size(), 1);
    }
};

VESK_TEST_MAIN(TstConnectivityService)
#include "tst_connectivity_service.moc"
