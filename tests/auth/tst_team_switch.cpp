#include "account_state/account_scope.h"
#include "account_state/service_locator.h"
#include "auth_fixture.h"
#include "navigation/route_location.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

SessionTeamMembership membership(const QString& leaderId, const QString& name)
{
    SessionTeamMembership m;
    m.leaderId = leaderId;
    m.operatorId = leaderId;
    m.leaderName = name;
    return m;
}

Json memberSession()
{
    return Json { { "userId", "m1" }, { "hasOwnWorkspace", false },
        { "teamMemberships",
            Json::array({ AuthFixture::membershipJson(QStringLiteral("L1"), QStringLiteral("Lee")),
                AuthFixture::membershipJson(QStringLiteral("L2"), QStringLiteral("Noor")) }) } };
}

} // namespace

class TstTeamSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthFixture> _f;
    int _configReset = 0;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AuthFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup()
    {
        AccountScope::removeReset(_configReset);
        _f.reset();
    }

    void switchingPageGetsTheLabelUnchanged_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << "Lee";
        QTest::newRow("spaces, ampersand and question mark") << "Sales & Ops? Team";
        QTest::newRow("plus and percent") << "A+B 100%";
        QTest::newRow("non-ASCII") << "Zoë Ørsted";
    }
    void switchingPageGetsTheLabelUnchanged()
    {
        QFETCH(QString, label);
        TeamSwitch::switchToTeam(_f->page.context(), membership(QStringLiteral("L1"), label));
        QCOMPARE(_f->page.navigations.size(), 1);
        const route_location::Parts parts = route_location::split(_f->page.navigations.first());
        QCOMPARE(parts.path, QStringLiteral("/switching"));
        const auto query = route_location::parseQuery(parts.query);
        QCOMPARE(query.size(), 1);
        QCOMPARE(query.first().first, QStringLiteral("target"));
        QCOMPARE(query.first().second, label);
        QCOMPARE(_f->page.extras.first().get<SessionTeamMembership>()->leaderId, QStringLiteral("L1"));
    }

    void quickTapsStartOneSwitch()
    {
        TeamSwitch::switchToTeam(_f->page.context(), membership(QStringLiteral("L1"), QStringLiteral("Lee")));
        TeamSwitch::switchToTeam(
            _f->page.context(), membership(QStringLiteral("L2"), QStringLiteral("Noor")));
        TeamSwitch::switchToPersonal(_f->page.context());
        QCOMPARE(_f->page.navigations, QStringList { QStringLiteral("/switching?target=Lee") });
        // Once the guard has passed, a new switch starts.
        QTRY_VERIFY_WITH_TIMEOUT(
            (TeamSwitch::switchToPersonal(_f->page.context()), _f->page.navigations.size() == 2), 3000);
        QCOMPARE(_f->page.navigations.last(), QStringLiteral("/switching?target=your%20account"));
        QVERIFY(!_f->page.extras.last().hasValue());
    }

    void switchToATeamReloadsAndFlushes()
    {
        _f->serveSession(memberSession());
        _f->prefs->setString(AuthService::userDataKey, QStringLiteral("{\"id\":\"m1\"}"));
        _f->prefs->setString(QStringLiteral("profile_data"), QStringLiteral("{}"));
        _f->prefs->setInt(QStringLiteral("profile_data_time"), 1);
        _f->prefs->setString(QStringLiteral("tasks_data"), QStringLiteral("[]"));
        int configResets = 0;
        // As the dashboard registers the reset of its configuration.
        _configReset = AccountScope::addReset(QStringLiteral("dashboard configuration"),
            AccountScope::Binding::team, [&configResets] { ++configResets; });
        QStringList order;
        _f->team->setActiveTeamChangedCallback([this, &order] {
            order << QStringLiteral("team:") + _f->team->leaderId().value_or(QStringLiteral("-"));
        });
        _f->api.on("GET", "/auth/me", [&order](const FakeRequest&, FakeResponder& r) {
            order << QStringLiteral("session read");
            r.json(200, Json { { "status", "success" }, { "data", memberSession() } });
        });

        const TeamSwitch::Outcome outcome = run(TeamSwitch::run(
            _f->page.context(), membership(QStringLiteral("L2"), QStringLiteral("Noor")), *_f->service));

        QVERIFY(outcome.succeeded);
        QCOMPARE(order, (QStringList { "team:L2", "session read" }));
        QCOMPARE(_f->team->leaderId(), std::optional<QString>(QStringLiteral("L2")));
        QCOMPARE(_f->prefs->getString(TeamContextViewModel::lastLeaderIdKey), QStringLiteral("L2"));
        QCOMPARE(_f->team->availableTeams().size(), 2);
        QVERIFY(_f->service->sessionContext());
        QCOMPARE(_f->page.navigations, QStringList { QStringLiteral("/dashboard") });
        QCOMPARE(configResets, 1);
        QVERIFY(!_f->prefs->contains(QStringLiteral("profile_data")));
        QVERIFY(!_f->prefs->contains(QStringLiteral("profile_data_time")));
        QVERIFY(!_f->prefs->contains(QStringLiteral("tasks_data")));
        QVERIFY(_f->prefs->contains(AuthService::userDataKey));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[ServiceLocator] Reset for team switch")));
    }

    void failedSwitchRestoresThePreviousTeam_data()
    {
        QTest::addColumn<bool>("hadTeam");
        QTest::newRow("back to the previous team") << true;
        QTest::newRow("back to the own account") << false;
    }
    void failedSwitchRestoresThePreviousTeam()
    {
        QFETCH(bool, hadTeam);
        if (hadTeam)
            _f->team->setCurrentTeam(
                QStringLiteral("L1"), membership(QStringLiteral("L1"), QStringLiteral("Lee")));
        _f->api.onJson("GET", "/auth/me", 500, Json::object());

        const TeamSwitch::Outcome outcome = run(TeamSwitch::run(
            _f->page.context(), membership(QStringLiteral("L2"), QStringLiteral("Noor")), *_f->service));

        QVERIFY(!outcome.succeeded);
        QVERIFY(!outcome.timedOut);
        QCOMPARE(outcome.message, TeamSwitch::failureMessage);
        QCOMPARE(_f->api.count("GET", "/auth/me"), 3);
        QCOMPARE(_f->team->leaderId().value_or(QString()), hadTeam ? QStringLiteral("L1") : QString());
        QCOMPARE(_f->prefs->getString(TeamContextViewModel::lastLeaderIdKey).value_or(QString()),
            hadTeam ? QStringLiteral("L1") : QString());
        QVERIFY(_f->page.navigations.isEmpty());
        QVERIFY(_f->debugLines.contains(QStringLiteral(
            "[TeamSwitchingPage] Switch failed: Session fetch returned null for new team context")));
    }

    void switchToPersonalClearsTheTeam()
    {
        _f->team->setCurrentTeam(
            QStringLiteral("L1"), membership(QStringLiteral("L1"), QStringLiteral("Lee")));
        _f->serveSession(Json { { "userId", "m1" }, { "hasOwnWorkspace", true },
            { "ownWorkspace", { { "onboardingComplete", true } } } });
        _f->page.width = 700;
        const TeamSwitch::Outcome outcome
            = run(TeamSwitch::run(_f->page.context(), std::nullopt, *_f->service));
        QVERIFY(outcome.succeeded);
        QVERIFY(!_f->team->hasCurrentTeam());
        QVERIFY(!_f->prefs->contains(TeamContextViewModel::lastLeaderIdKey));
        QCOMPARE(_f->page.navigations, QStringList { QStringLiteral("/unified-home") });
    }

    void flushWithoutADashboardEngine()
    {
        QVERIFY(!ServiceLocator::instance().hasWidgetOrchestrator());
        _f->prefs->setString(QStringLiteral("profile_data"), QStringLiteral("{}"));
        _f->prefs->setString(AuthService::userDataKey, QStringLiteral("{}"));
        _f->prefs->setString(QStringLiteral("lastLeaderId"), QStringLiteral("L1"));
        run(TeamSwitch::flushTeamCaches());
        QVERIFY(!_f->prefs->contains(QStringLiteral("profile_data")));
        QVERIFY(_f->prefs->contains(AuthService::userDataKey));
        QVERIFY(_f->prefs->contains(QStringLiteral("lastLeaderId")));
    }

    void scopeFollowsTheActiveTeam()
    {
        ScopeContextViewModel scope;
        _f->team->setActiveTeamChangedCallback([&scope] { scope.onActiveTeamChanged(); });
        std::optional<QString> dashboardScope = QStringLiteral("unset");
        ScopeContextViewModel::setDashboardScopeSink(
            [&dashboardScope](const std::optional<QString>& s) { dashboardScope = s; });

        _f->team->setCurrentTeam(
            QStringLiteral("L1"), membership(QStringLiteral("L1"), QStringLiteral("Lee")));
        scope.setScope(QStringLiteral("subject-a"));
        _f->team->clearAndNavigateToPersonal();
        QVERIFY(!scope.scopeId());
        QVERIFY(!dashboardScope);
        _f->team->setCurrentTeam(
            QStringLiteral("L1"), membership(QStringLiteral("L1"), QStringLiteral("Lee")));
        QCOMPARE(scope.scopeId(), std::optional<QString>(QStringLiteral("subject-a")));

        ScopeContextViewModel::clearForSignOut();
        QVERIFY(!_f->prefs->contains(QStringLiteral("scope.L1")));
        ScopeContextViewModel::setDashboardScopeSink({});
    }
};

VESK_TEST_MAIN(TstTeamSwitch)
#include "tst_team_switch.moc"
