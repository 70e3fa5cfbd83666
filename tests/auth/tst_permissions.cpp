#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "auth_fixture.h"
#include "fake_wait.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

SessionTeamMembership memberOf(const QString& leaderId, TeamMemberPermissions permissions)
{
    SessionTeamMembership m;
    m.leaderId = leaderId;
    m.leaderName = QStringLiteral("Lee");
    m.permissions = permissions;
    return m;
}

} // namespace

class TstPermissions : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> _prefs;
    std::unique_ptr<TeamContextViewModel> _team;
    RecordingPage _page;

private Q_SLOTS:
    void init()
    {
        _prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(_prefs);
        setDebugPrint([](const QString&) {});
        _team = std::make_unique<TeamContextViewModel>();
        _page = RecordingPage();
        _page.team = _team.get();
    }
    void cleanup()
    {
        _team.reset();
        setDebugPrint({});
    }

    void hasPermission_data()
    {
        QTest::addColumn<bool>("withNotifier");
        QTest::addColumn<bool>("actingForLeader");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("granted");
        // The member below holds task_view only.
        QTest::newRow("no notifier passes") << false << false << "task_view" << true;
        QTest::newRow("acting for nobody passes") << true << false << "team_management" << true;
        QTest::newRow("acting for nobody passes unknown keys") << true << false << "office_access" << true;
        QTest::newRow("member: granted flag") << true << true << "task_view" << true;
        QTest::newRow("member: unset flag refused") << true << true << "task_management" << false;
        QTest::newRow("member: unknown key refused") << true << true << "office_access" << false;
        QTest::newRow("member: camel case refused") << true << true << "taskView" << false;
    }
    void hasPermission()
    {
        QFETCH(bool, withNotifier);
        QFETCH(bool, actingForLeader);
        QFETCH(QString, key);
        QFETCH(bool, granted);
        if (actingForLeader) {
            _team->setCurrentTeam(QStringLiteral("L1"),
                memberOf(QStringLiteral("L1"),
                    TeamMemberPermissions().with(TeamMemberPermissions::Flag::taskView, true)));
        }
        const TeamContextViewModel* notifier = withNotifier ? _team.get() : nullptr;
        QCOMPARE(PermissionUtils::isTeamMember(notifier), actingForLeader);
        QCOMPARE(PermissionUtils::hasPermission(notifier, key), granted);
    }

    void notifierRefusesEverythingWithoutATeam()
    {
        QVERIFY(!_team->hasPermission(QStringLiteral("ai_chat")));
        _team->setCurrentTeam(
            QStringLiteral("L1"), memberOf(QStringLiteral("L1"), TeamMemberPermissions::all(true)));
        QVERIFY(_team->hasPermission(QStringLiteral("ai_chat")));
        QCOMPARE(_prefs->getString(TeamContextViewModel::lastLeaderIdKey), QStringLiteral("L1"));
        _team->clearAndNavigateToPersonal();
        QVERIFY(!_team->hasPermission(QStringLiteral("ai_chat")));
        QVERIFY(!_prefs->contains(TeamContextViewModel::lastLeaderIdKey));
    }

    void requiredPermission_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key"); // empty: none
        QTest::newRow("exact") << "/tasks"
                               << "task_view";
        QTest::newRow("query ignored") << "/tasks?status=open"
                                       << "task_view";
        QTest::newRow("below a route") << "/tasks/t1"
                                       << "task_view";
        QTest::newRow("text prefix") << "/team-selector"
                                     << "team_view";
        QTest::newRow("chat prefix") << "/chat-home"
                                     << "ai_chat";
        QTest::newRow("digests before digest") << "/digests"
                                               << "content_management";
        QTest::newRow("digest") << "/digest/latest"
                                << "content_management";
        QTest::newRow("template route") << "/configurations/sms-templates"
                                        << "messaging_view";
        QTest::newRow("mail inbox") << "/emails"
                                    << "messaging_view";
        QTest::newRow("mail thread") << "/emails/thr-1"
                                     << "messaging_view";
        QTest::newRow("direct messages need nothing") << "/messaging"
                                                      << "";
        QTest::newRow("profile sub-page") << "/profile/brand-kit"
                                          << "brand_kit_view";
        QTest::newRow("profile itself") << "/profile"
                                        << "";
        // The setup menu's pages behind the flags that show their entries.
        QTest::newRow("about you") << "/profile/research-context"
                                   << "research_view";
        QTest::newRow("a playbook below the list") << "/profile/playbooks/library/growth"
                                                   << "playbook_view";
        QTest::newRow("memory") << "/profile/memory"
                                << "memory_view";
        QTest::newRow("what you run needs nothing") << "/profile/operates-subjects"
                                                    << "";
        QTest::newRow("reports need nothing") << "/reports"
                                              << "";
        QTest::newRow("subjects need nothing") << "/subjects"
                                               << "";
        QTest::newRow("my supporters") << "/my-supporters"
                                       << "supporters_view";
        QTest::newRow("my card") << "/my-vesk-card"
                                 << "leader_support_view";
        QTest::newRow("my leaders") << "/my-leaders"
                                    << "leader_support_view";
        QTest::newRow("associates") << "/associates"
                                    << "team_view";
        QTest::newRow("support link entry needs nothing") << "/support/enter"
                                                          << "";
    }
    void requiredPermission()
    {
        QFETCH(QString, route);
        QFETCH(QString, key);
        QCOMPARE(PermissionUtils::getRequiredPermission(route).value_or(QString()), key);
    }

    void routeCheck_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("redirect"); // empty: the page opens
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::newRow("leader opens a guarded page") << false << "/tasks"
                                                     << ""
                                                     << "";
        QTest::newRow("member with the flag") << true << "/tasks/t1"
                                              << ""
                                              << "";
        QTest::newRow("member without the flag: display name")
            << true << "/calendar"
            << "/dashboard"
            << "Access denied|You don't have permission to access view calendar|3000";
        QTest::newRow("member without the flag: key without a display name")
            << true << "/chat"
            << "/dashboard"
            << "Access denied|You don't have permission to access ai_chat|3000";
        QTest::newRow("member on an unguarded page") << true << "/reports"
                                                     << ""
                                                     << "";
        QTest::newRow("member without the supporters flag")
            << true << "/my-supporters"
            << "/dashboard"
            << "Access denied|You don't have permission to access supporters_view|3000";
        QTest::newRow("member without the team flag")
            << true << "/associates"
            << "/dashboard"
            << "Access denied|You don't have permission to access view team|3000";
        QTest::newRow("member without the research flag")
            << true << "/profile/research-context"
            << "/dashboard"
            << "Access denied|You don't have permission to access research_view|3000";
    }
    void routeCheck()
    {
        QFETCH(bool, member);
        QFETCH(QString, route);
        QFETCH(QString, redirect);
        QFETCH(QString, toast);
        if (member) {
            _team->setCurrentTeam(QStringLiteral("L1"),
                memberOf(QStringLiteral("L1"),
                    TeamMemberPermissions().with(TeamMemberPermissions::Flag::taskView, true)));
        }
        const NavigationContext context = _page.context();
        QCOMPARE(PermissionUtils::checkRoutePermission(context, route).value_or(QString()), redirect);
        // The toast comes after the frame, never during the redirect.
        QVERIFY(_page.toasts.isEmpty());
        if (toast.isEmpty()) {
            QVERIFY(fakeSettle());
            QVERIFY(_page.toasts.isEmpty());
        } else {
            QTRY_COMPARE(_page.toasts, QStringList { toast });
        }
    }

    void deniedToastSkippedWhenThePageIsGone()
    {
        _team->setCurrentTeam(QStringLiteral("L1"), memberOf(QStringLiteral("L1"), TeamMemberPermissions()));
        QCOMPARE(PermissionUtils::checkRoutePermission(_page.context(), QStringLiteral("/goals")),
            std::optional<QString>(QStringLiteral("/dashboard")));
        _page.mounted = false;
        QVERIFY(fakeSettle());
        QVERIFY(_page.toasts.isEmpty());
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isRole");
        QTest::addColumn<QString>("display");
        QTest::newRow("permission") << "task_view" << false << "View Tasks";
        QTest::newRow("shared display name") << "analytics_access" << false << "View Analytics";
        QTest::newRow("permission without a name") << "ai_chat" << false << "ai_chat";
        QTest::newRow("unknown permission") << "office_access" << false << "office_access";
        QTest::newRow("role in lower case") << "admin" << true << "Administrator";
        QTest::newRow("member role") << "MEMBER" << true << "Team Member";
        QTest::newRow("viewer role") << "Viewer" << true << "Viewer";
        QTest::newRow("other role unchanged") << "owner" << true << "owner";
    }
    void displayNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, isRole);
        QFETCH(QString, display);
        QCOMPARE(isRole ? PermissionUtils::getRoleDisplayName(text)
                        : PermissionUtils::getPermissionDisplayName(text),
            display);
    }

    void countsOnlyTheSixteenCountedFlags()
    {
        QCOMPARE(PermissionUtils::countEnabledPermissions(TeamMemberPermissions::all(true)), 16);
        QCOMPARE(PermissionUtils::countEnabledPermissions(TeamMemberPermissions()), 0);
        const TeamMemberPermissions some = TeamMemberPermissions()
                                               .with(TeamMemberPermissions::Flag::taskView, true)
                                               .with(TeamMemberPermissions::Flag::analyticsAccess, true)
                                               .with(TeamMemberPermissions::Flag::goalsView, false)
                                               .with(TeamMemberPermissions::Flag::aiChat, true);
        QCOMPARE(PermissionUtils::countEnabledPermissions(some), 1);
    }
};

VESK_TEST_MAIN(TstPermissions)
#include "tst_permissions.moc"
