#include "base/startup_tuning.h"
#include "test_environment.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

// The start-up tuning is on unless the environment turns it off with 0; the
// variable is read as it stands at each call.
class TstStartupTuning : public QObject {
    Q_OBJECT

private slots:
    void onlyZeroTurnsItOff_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("not set") << false << QByteArray() << true;
        QTest::newRow("empty") << true << QByteArray() << true;
        QTest::newRow("0") << true << QByteArrayLiteral("0") << false;
        QTest::newRow("1") << true << QByteArrayLiteral("1") << true;
    }

    void onlyZeroTurnsItOff()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        const bool wasSet = qEnvironmentVariableIsSet("VESK_STARTUP_TUNING");
        const QByteArray was = qgetenv("VESK_STARTUP_TUNING");
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv("VESK_STARTUP_TUNING", was);
            else
                qunsetenv("VESK_STARTUP_TUNING");
        });
        if (set)
            qputenv("VESK_STARTUP_TUNING", value);
        else
            qunsetenv("VESK_STARTUP_TUNING");
        QCOMPARE(StartupTuning::enabled(), enabled);
    }
};

VESK_TEST_MAIN(TstStartupTuning)
#include "tst_startup_tuning.moc"
