#include "account_state/auth_state.h"
#include "account_state/leader_drafts.h"
#include "account_state/service_locator.h"
#include "account_state/team_context_view_model.h"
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

    // The composer's text goes with the leader it was typed for and comes
    // back with them; the person's own account counts as one more; a
    // return to the same leader changes nothing; forget() drops them all.
    void aDraftStaysWithTheLeaderItWasTypedFor()
    {
        TeamContextViewModel team;
        QString composer;
        int writes = 0;
        LeaderDrafts drafts(
            team, [&composer] { return composer; },
            [&](const QString& text) {
                composer = text;
                ++writes;
            });
        const auto membership = [](const char* leader) {
            SessionTeamMembership m;
            m.leaderId = QString::fromLatin1(leader);
            return m;
        };
        composer = QStringLiteral("for me");
        team.setCurrentTeam(QStringLiteral("L1"), membership("L1"));
        QCOMPARE(composer, QString());
        composer = QStringLiteral("for L1");
        team.setCurrentTeam(QStringLiteral("L2"), membership("L2"));
        QCOMPARE(composer, QString());
        team.setCurrentTeam(QStringLiteral("L2"), membership("L2")); // the same leader again
        QCOMPARE(composer, QString());
        const int before = writes;
        team.setAvailableTeams({ membership("L1"), membership("L2") }); // no change of leader
        QCOMPARE(writes, before);
        team.setCurrentTeam(QStringLiteral("L1"), membership("L1"));
        QCOMPARE(composer, QStringLiteral("for L1"));
        team.clearAndNavigateToPersonal();
        QCOMPARE(composer, QStringLiteral("for me"));
        QCOMPARE(drafts.keptCount(), 1); // L1's (L2 typed nothing)
        drafts.forget();
        QCOMPARE(drafts.keptCount(), 0);
        composer.clear();
        team.setCurrentTeam(QStringLiteral("L1"), membership("L1"));
        QCOMPARE(composer, QString());
    }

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
