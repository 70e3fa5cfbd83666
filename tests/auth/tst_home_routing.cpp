#include "account_state/auth_state.h"
#include "auth/post_auth_navigation.h"
#include "auth/role_based_navigation.h"
#include "auth_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

namespace {

Json membership(const char* leaderId, Json permissions = Json::object())
{
    return Json { { "leaderId", leaderId }, { "leaderName", std::string("Leader ") + leaderId },
        { "permissions", permissions } };
}

SessionContext session(const char* text)
{
    return SessionContext::fromJson(*json::parse(QByteArray(text)));
}

} // namespace

class TstHomeRouting : public QObject {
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

    void homeOfSession_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("home");
        const QString owner = R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true}})";
        QTest::newRow("owner, 840 wide") << owner << 840 << "/dashboard";
        QTest::newRow("owner, 839 wide") << owner << 839 << "/unified-home";
        QTest::newRow("owner still onboarding")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":false}})" << 1280
            << "/onboarding/walker";
        QTest::newRow("owner without a workspace record, with teams")
            << R"({"hasOwnWorkspace":true,"teamMemberships":[{"leaderId":"L1"}]})" << 1280
            << "/onboarding/walker";
        QTest::newRow("member") << R"({"teamMemberships":[{"leaderId":"L1"}]})" << 1280 << "/dashboard";
        QTest::newRow("member, narrow")
            << R"({"teamMemberships":[{"leaderId":"L1"}]})" << 600 << "/unified-home";
        QTest::newRow("member and supporter routes as member")
            << R"({"teamMemberships":[{"leaderId":"L1"}],"supporterOf":[{"operatorId":"W1"}]})" << 1280
            << "/dashboard";
        QTest::newRow("supporter") << R"({"teamMemberships":[],"supporterOf":[{"operatorId":"W1"}]})" << 1280
                                   << "/supporter-home";
        QTest::newRow("empty team list, nothing else")
            << R"({"teamMemberships":[]})" << 1280 << "/onboarding/walker";
        QTest::newRow("no workspace, team or leader") << R"({})" << 1280 << "/onboarding/walker";
    }
    void homeOfSession()
    {
        QFETCH(QString, context);
        QFETCH(int, width);
        QFETCH(QString, home);
        _page.width = width;
        const SessionContext s = SessionContext::fromJson(*json::parse(context));
        QCOMPARE(RoleBasedNavigation::homeOf(s, width), home);
        QCOMPARE(RoleBasedNavigation::getHomeRouteSync(_page.context(), s), home);
    }

    void homeWithoutSessionContext()
    {
        _page.width = 839;
        QCOMPARE(
            RoleBasedNavigation::getHomeRouteSync(_page.context(), std::nullopt), QStringLiteral("/login"));
        _team->setCurrentTeam(QStringLiteral("L1"), SessionTeamMembership());
        QCOMPARE(RoleBasedNavigation::getHomeRouteSync(_page.context(), std::nullopt),
            QStringLiteral("/unified-home"));
        NavigationContext noNotifier = _page.context();
        noNotifier.teamContext = nullptr;
        QCOMPARE(RoleBasedNavigation::getHomeRouteSync(noNotifier, std::nullopt), QStringLiteral("/login"));
        // Signed in with the held context cleared (as the end of onboarding
        // leaves it): the home for the width, never the sign-in page.
        authState().setAuthenticated(true);
        const auto signOut = qScopeGuard([] { authState().setAuthenticated(false); });
        QCOMPARE(
            RoleBasedNavigation::getHomeRouteSync(noNotifier, std::nullopt), QStringLiteral("/unified-home"));
        _page.width = 1280;
        noNotifier = _page.context();
        noNotifier.teamContext = nullptr;
        QCOMPARE(
            RoleBasedNavigation::getHomeRouteSync(noNotifier, std::nullopt), QStringLiteral("/dashboard"));
    }

    void drawerAccess_data()
    {
        QTest::addColumn<QString>("who"); // owner, none, member
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("settings for everyone") << "none"
                                               << "/settings" << true;
        QTest::newRow("owner acting for nobody") << "owner"
                                                 << "/goals" << true;
        QTest::newRow("owner sees office") << "owner"
                                           << "/office" << true;
        QTest::newRow("no workspace acting for nobody") << "none"
                                                        << "/goals" << false;
        QTest::newRow("member with goals_view") << "member"
                                                << "/goals" << true;
        QTest::newRow("member without content_management") << "member"
                                                           << "/content" << false;
        QTest::newRow("member: contacts through contacts_view") << "member"
                                                                << "/contacts" << true;
        QTest::newRow("member never sees office") << "member"
                                                  << "/office" << false;
        QTest::newRow("member: route outside the table") << "member"
                                                         << "/reports" << false;
    }
    void drawerAccess()
    {
        QFETCH(QString, who);
        QFETCH(QString, route);
        QFETCH(bool, allowed);
        std::optional<SessionContext> s;
        if (who == QLatin1String("owner"))
            s = session(R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true}})");
        if (who == QLatin1String("none"))
            s = session(R"({})");
        if (who == QLatin1String("member")) {
            s = session(R"({"teamMemberships":[{"leaderId":"L1"}]})");
            _team->setCurrentTeam(QStringLiteral("L1"),
                SessionTeamMembership::fromJson(membership(
                    "L1", { { "goals_view", true }, { "contacts_view", true }, { "reports_view", true } })));
        }
        QCOMPARE(RoleBasedNavigation::canAccessRoute(_page.context(), route, s), allowed);
    }

    void postSignIn_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("lastLeader"); // empty: none remembered
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("actingFor"); // empty: nobody
        QTest::addColumn<int>("availableTeams");
        QTest::newRow("owner") << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true}})"
                               << ""
                               << "/dashboard"
                               << "" << 0;
        QTest::newRow("owner still onboarding")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":false},"teamMemberships":[{"leaderId":"L1"}]})"
            << "L1"
            << "/onboarding/walker"
            << "" << 0;
        QTest::newRow("owner with teams restores the remembered one")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true},
                   "teamMemberships":[{"leaderId":"L1"},{"leaderId":"L2"}]})"
            << "L2"
            << "/dashboard"
            << "L2" << 2;
        QTest::newRow("owner with teams, nothing remembered")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true},"teamMemberships":[{"leaderId":"L1"}]})"
            << ""
            << "/dashboard"
            << "" << 1;
        QTest::newRow("one team: acts for it") << R"({"teamMemberships":[{"leaderId":"L1"}]})"
                                               << ""
                                               << "/dashboard"
                                               << "L1" << 0;
        QTest::newRow("several teams without a remembered team")
            << R"({"teamMemberships":[{"leaderId":"L1"},{"leaderId":"L2"}]})"
            << ""
            << "/team-selector"
            << "" << 0;
        QTest::newRow("several teams, remembered leader gone")
            << R"({"teamMemberships":[{"leaderId":"L1"},{"leaderId":"L2"}]})"
            << "L9"
            << "/team-selector"
            << "" << 0;
        QTest::newRow("several teams, remembered leader present")
            << R"({"teamMemberships":[{"leaderId":"L1"},{"leaderId":"L2"}]})"
            << "L1"
            << "/dashboard"
            << "L1" << 0;
        QTest::newRow("supporter") << R"({"supporterOf":[{"operatorId":"W1"}]})"
                                   << ""
                                   << "/supporter-home"
                                   << "" << 0;
        QTest::newRow("consent required and not given comes first")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true},"aiConsent":{"granted":false,"requiresConsent":true}})"
            << ""
            << "/onboarding/ai-consent"
            << "" << 0;
        QTest::newRow("consent given")
            << R"({"hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true},"aiConsent":{"granted":true,"requiresConsent":true}})"
            << ""
            << "/dashboard"
            << "" << 0;
        QTest::newRow("consent not required")
            << R"({"teamMemberships":[{"leaderId":"L1"}],"aiConsent":{"granted":false,"requiresConsent":false}})"
            << ""
            << "/dashboard"
            << "L1" << 0;
        QTest::newRow("nothing at all") << R"({"teamMemberships":[]})"
                                        << ""
                                        << "/onboarding/walker"
                                        << "" << 0;
    }
    void postSignIn()
    {
        QFETCH(QString, context);
        QFETCH(QString, lastLeader);
        QFETCH(QString, destination);
        QFETCH(QString, actingFor);
        QFETCH(int, availableTeams);
        if (!lastLeader.isEmpty())
            _prefs->setString(TeamContextViewModel::lastLeaderIdKey, lastLeader);
        PostAuthNavigation::handlePostAuth(_page.context(), SessionContext::fromJson(*json::parse(context)));
        QCOMPARE(_page.navigations, QStringList { destination });
        QCOMPARE(_team->leaderId().value_or(QString()), actingFor);
        QCOMPARE(_team->availableTeams().size(), availableTeams);
    }

    void postSignInSkipsNavigationWhenThePageIsGone()
    {
        _page.mounted = false;
        PostAuthNavigation::handlePostAuth(
            _page.context(), session(R"({"teamMemberships":[{"leaderId":"L1"}]})"));
        QVERIFY(_page.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TstHomeRouting)
#include "tst_home_routing.moc"
