#include "account_state/team_context_view_model.h"
#include "features/team_switching/team_switching_module.h"
#include "features/team_switching/team_switching_page.h"
#include "features/team_switching/team_switching_view_model.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QTest>

namespace {

SessionTeamMembership leader(const char* id, const char* name)
{
    SessionTeamMembership membership;
    membership.leaderId = QString::fromLatin1(id);
    membership.operatorId = membership.leaderId;
    membership.leaderName = QString::fromLatin1(name);
    return membership;
}

// A switch that answers what the test says, after one turn of the event loop.
struct FakeSwitch {
    QList<std::optional<QString>> targets; // the leader id of every attempt
    TeamSwitch::Outcome answer;
    QStringList navigations;

    TeamSwitchingServices services(TeamContextViewModel* team)
    {
        TeamSwitchingServices s;
        s.runSwitch = [this](NavigationContext,
                          std::optional<SessionTeamMembership> target) -> QCoro::Task<TeamSwitch::Outcome> {
            targets << (target ? std::optional<QString>(target->leaderId) : std::nullopt);
            const TeamSwitch::Outcome outcome = answer;
            QTimer timer;
            timer.start(1);
            co_await timer;
            co_return outcome;
        };
        s.navigation = [this, team](QWidget*) {
            NavigationContext context;
            context.mounted = [] { return true; };
            context.windowWidth = [] { return 1280; };
            context.teamContext = team;
            context.go = [this](const QString& location, const RouteExtra&) { navigations << location; };
            return context;
        };
        s.homeRoute = [](const NavigationContext&) { return QStringLiteral("/dashboard"); };
        return s;
    }
};

} // namespace

class TstTeamSwitchingPage : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> _prefs;
    std::unique_ptr<TeamContextViewModel> _team;

private Q_SLOTS:
    void init()
    {
        _prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(_prefs);
        _team = std::make_unique<TeamContextViewModel>();
    }
    void cleanup() { _team.reset(); }

    void theRouteIsServed()
    {
        RouteRegistry::clearForTesting();
        teamSwitchingModule().registerRoutes();
        const RouteRegistry::Registered* route = RouteRegistry::find(QStringLiteral("/switching"));
        QVERIFY(route);
        const RouteState state = RouteState::forLocation(
            QStringLiteral("/switching?target=Ann%20Lee"), RouteExtra::of(leader("L1", "Ann Lee")));
        std::unique_ptr<QWidget> page(route->builder(state));
        auto* switching = qobject_cast<TeamSwitchingPage*>(page.get());
        QVERIFY(switching);
        QCOMPARE(switching->message()->text(), QStringLiteral("Switching to Ann Lee..."));
        RouteRegistry::clearForTesting();
    }

    void withoutQueryItSwitchesToTheOwnAccount()
    {
        FakeSwitch fake;
        fake.answer = { true, false, {} };
        TeamSwitchingPage page(QString(), std::nullopt, fake.services(_team.get()));
        QCOMPARE(page.message()->text(), QStringLiteral("Switching to account..."));
        QVERIFY(page.viewModel()->state().attempting());
        QTRY_VERIFY(!page.viewModel()->state().attempting());
        QCOMPARE(fake.targets, QList<std::optional<QString>> { std::nullopt });
        QVERIFY(!page.viewModel()->state().error());
    }

    void failureOffersRetryAndStay_data()
    {
        QTest::addColumn<bool>("fromLeader");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stay");
        QTest::newRow("from a leader's team")
            << true << false << TeamSwitch::failureMessage << QStringLiteral("Stay on Bo Park");
        QTest::newRow("from the own account")
            << false << false << TeamSwitch::failureMessage << QStringLiteral("Stay on your account");
        QTest::newRow("time-out") << true << true << TeamSwitch::timeoutMessage
                                  << QStringLiteral("Stay on Bo Park");
    }
    void failureOffersRetryAndStay()
    {
        QFETCH(bool, fromLeader);
        QFETCH(bool, timedOut);
        QFETCH(QString, message);
        QFETCH(QString, stay);
        if (fromLeader)
            _team->setCurrentTeam(QStringLiteral("L2"), leader("L2", "Bo Park"));
        FakeSwitch fake;
        fake.answer = { false, timedOut, message };
        TeamSwitchingPage page(
            QStringLiteral("Ann Lee"), leader("L1", "Ann Lee"), fake.services(_team.get()));
        QTRY_VERIFY(page.viewModel()->state().error().has_value());
        QCOMPARE(page.message()->text(), message);
        QVERIFY(!page.retryButton()->isHidden());
        QCOMPARE(page.stayButton()->text(), stay);

        // Try again: a second attempt toward the same leader, the loader meanwhile.
        page.viewModel()->retry();
        QCOMPARE(page.message()->text(), QStringLiteral("Switching to Ann Lee..."));
        QVERIFY(page.retryButton()->isHidden());
        QTRY_VERIFY(page.viewModel()->state().error().has_value());
        QCOMPARE(
            fake.targets, (QList<std::optional<QString>> { QStringLiteral("L1"), QStringLiteral("L1") }));

        // Stay: home, without another attempt.
        page.viewModel()->stay();
        QCOMPARE(fake.navigations, QStringList { QStringLiteral("/dashboard") });
        QCOMPARE(fake.targets.size(), 2);
    }

    void oneAttemptAtATime()
    {
        FakeSwitch fake;
        fake.answer = { false, false, TeamSwitch::failureMessage };
        TeamSwitchingPage page(QString(), std::nullopt, fake.services(_team.get()));
        page.viewModel()->retry();
        page.viewModel()->stay();
        QCOMPARE(fake.targets.size(), 1);
        QVERIFY(fake.navigations.isEmpty());
        QTRY_VERIFY(page.viewModel()->state().error().has_value());
    }
};

VESK_TEST_MAIN(TstTeamSwitchingPage)
#include "tst_team_switching_page.moc"
