#include "account_state/auth_state.h"
#include "account_state/service_locator.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

// Stands in for the dashboard engine: the locator only stores a pointer.
class WidgetOrchestrator { };

namespace {
QCoro::Task<> throwAfterTick()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("boom after a tick");
}

QCoro::Task<int> returnsValue()
{
    co_return 42;
}

template<typename T> QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>* value, QString* error)
{
    try {
        *value = co_await std::move(task);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
}
} // namespace

class TstCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ServiceLocator::instance().resetForTesting(); }

    void authStateNotifiesOnlyOnChange()
    {
        AuthState state;
        QSignalSpy spy(&state, &AuthState::changed);
        state.setAuthenticated(false);
        QCOMPARE(spy.count(), 0);
        state.setAuthenticated(true);
        state.setAuthenticated(true);
        QCOMPARE(spy.count(), 1);
        state.postAuthInProgress = true; // plain field, no notification
        QCOMPARE(spy.count(), 1);
        state.setAuthenticated(false);
        QCOMPARE(spy.count(), 2);
    }

    void orchestratorReadBeforeRegistrationThrows()
    {
        try {
            ServiceLocator::instance().widgetOrchestrator();
            QFAIL("no exception");
        } catch (const WidgetOrchestratorNotInitialized& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("WidgetOrchestrator not initialized. Call AppModules.initialize() first."));
        }
    }

    void waitersReleasedByOneRegistration()
    {
        WidgetOrchestrator orchestrator;
        std::optional<WidgetOrchestrator*> a, b;
        QString errA, errB;
        runDetached(capture(ServiceLocator::instance().widgetOrchestratorAsync(5000), &a, &errA));
        runDetached(capture(ServiceLocator::instance().widgetOrchestratorAsync(5000), &b, &errB));
        QVERIFY(!a && !b);
        ServiceLocator::instance().setWidgetOrchestrator(&orchestrator);
        QTRY_VERIFY(a && b);
        QCOMPARE(*a, &orchestrator);
        QCOMPARE(*b, &orchestrator);
        QVERIFY(errA.isEmpty() && errB.isEmpty());

        // Once registered, a new caller completes at once.
        std::optional<WidgetOrchestrator*> c;
        QString errC;
        runDetached(capture(ServiceLocator::instance().widgetOrchestratorAsync(5000), &c, &errC));
        QVERIFY(c);
    }

    void waiterFailsAfterItsTimeout()
    {
        std::optional<WidgetOrchestrator*> value;
        QString error;
        runDetached(capture(ServiceLocator::instance().widgetOrchestratorAsync(50), &value, &error));
        QTRY_VERIFY(!error.isEmpty());
        QVERIFY(!value);
        QCOMPARE(error,
            QStringLiteral("WidgetOrchestratorUnavailable: WidgetOrchestrator was not registered "
                           "within 30s \u2014 AppModules.initialize() failed or never ran."));
    }

    void resetForTeamSwitchKeepsOrchestrator()
    {
        WidgetOrchestrator orchestrator;
        ServiceLocator::instance().setWidgetOrchestrator(&orchestrator);
        QStringList lines;
        const DebugPrintFunction previous = currentDebugPrint();
        setDebugPrint([&](const QString& line) { lines << line; });
        ServiceLocator::instance().resetForTeamSwitch();
        setDebugPrint(previous);
        QCOMPARE(lines, QStringList { QStringLiteral("[ServiceLocator] Reset for team switch") });
        QCOMPARE(&ServiceLocator::instance().widgetOrchestrator(), &orchestrator);
    }

    void detachedTaskErrorsReachTheHook()
    {
        QStringList errors;
        setAsyncErrorHook([&](const QString& error, const QString&, std::exception_ptr) { errors << error; });
        runDetached(throwAfterTick());
        runDetached(returnsValue());
        QTRY_COMPARE(errors, QStringList { QStringLiteral("boom after a tick") });
        setAsyncErrorHook({});
    }
};

VESK_TEST_MAIN(TstCore)
#include "tst_core.moc"
