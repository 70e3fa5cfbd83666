#include "navigation/menu_sections.h"
#include "navigation/redirect_rule.h"
#include "navigation/route_location.h"
#include "navigation/route_registry.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/router_trail.h"
#include "navigation/shell_mode.h"
#include "test_environment.h"
#include "workspace/conversation_handoff.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<ShellMode>)

namespace {

QString show(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("<stay>");
}

QWidget* labelPage(const RouteState& state)
{
    return new QLabel(state.location);
}

void registerAll()
{
    RouteRegistry::clearForTesting();
    QStringList stack;
    for (const RouteDeclaration& row : routeDeclarations()) {
        while (stack.size() > row.depth)
            stack.removeLast();
        const QString full = row.depth == 0 ? row.pattern : stack.last() + QLatin1Char('/') + row.pattern;
        stack << full;
        if (row.kind == RouteKind::page)
            RouteRegistry::setPage(full, labelPage);
    }
}

// The application router's trail rules (no rehearsal walked past).
RouterTrail::Rules appTrailRules()
{
    return RouterTrail::Rules { &trailStartsAfreshAt, {} };
}

std::unique_ptr<Router> routerFor(bool expanded,
    std::function<std::optional<QString>(const QString&)> guard = {}, Route::Builder unbuilt = {},
    std::optional<RouterTrail::Rules> trail = std::nullopt)
{
    AppRouteContext context;
    context.unbuiltShellPage = std::move(unbuilt);
    context.windowExpanded = [expanded] { return expanded; };
    context.breakpointHome
        = [expanded] { return expanded ? QStringLiteral("/dashboard") : QStringLiteral("/unified-home"); };
    context.guard = std::move(guard);
    context.production = [] { return true; };
    context.demoWorkspace = [] { return false; };
    AppRouteSet set = buildAppRoutes(context);
    RouterOptions options;
    options.initialLocation = QStringLiteral("/login");
    options.trail = std::move(trail);
    options.routes = std::move(set.root);
    options.routes.push_back(Route::shell(
        QStringLiteral("shell"),
        [](const RouteState&, RouterNavigator* navigator) {
            auto* shell = new QWidget;
            auto* layout = new QVBoxLayout(shell);
            layout->addWidget(navigator);
            return shell;
        },
        std::move(set.shellChildren)));
    return std::make_unique<Router>(std::move(options));
}

} // namespace

class TestShellRoutes : public QObject {
    Q_OBJECT
private slots:
    void redirectRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("postAuth");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("logged");
        const QString home = QStringLiteral("HOME");
        QTest::newRow("root signed out") << "/"
                                         << "" << false << false << "/login" << false;
        QTest::newRow("root signed in") << "/"
                                        << "" << true << false << home << false;
        QTest::newRow("login signed in") << "/login"
                                         << "/login" << true << false << home << false;
        QTest::newRow("login during post-auth") << "/login"
                                                << "/login" << true << true << "<stay>" << false;
        QTest::newRow("shell page signed in") << "/tasks"
                                              << "/tasks" << true << false << "<stay>" << false;
        QTest::newRow("unmatched signed in") << "/nowhere"
                                             << "" << true << false << "<stay>" << false;
        QTest::newRow("login signed out") << "/login"
                                          << "/login" << false << false << "<stay>" << false;
        QTest::newRow("contact signed out") << "/contact"
                                            << "/contact" << false << false << "<stay>" << false;
        QTest::newRow("help signed out") << "/help"
                                         << "/help" << false << false << "<stay>" << false;
        QTest::newRow("onboarding walker signed out")
            << "/onboarding/walker"
            << "/onboarding/walker" << false << false << "<stay>" << false;
        QTest::newRow("collect-email signed out") << "/collect-email"
                                                  << "/collect-email" << false << true << "<stay>" << false;
        QTest::newRow("reset-password signed out") << "/reset-password"
                                                   << "/reset-password" << false << false << "/login" << true;
        QTest::newRow("compact signed out") << "/compact"
                                            << "/compact" << false << false << "/login" << true;
        QTest::newRow("unmatched signed out") << "/nowhere"
                                              << "" << false << false << "/login" << true;
        QTest::newRow("shell page signed out") << "/dashboard"
                                               << "/dashboard" << false << false << "/login" << true;
    }
    void redirectRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, fullPath);
        QFETCH(bool, signedIn);
        QFETCH(bool, postAuth);
        QFETCH(QString, expected);
        QFETCH(bool, logged);
        QStringList lines;
        const auto result = redirect_rule::evaluate(
            { path, fullPath, signedIn, postAuth }, [] { return QStringLiteral("HOME"); },
            [&](const QString& pattern, bool in) { lines << redirect_rule::signedOutLogLine(pattern, in); });
        QCOMPARE(show(result), expected);
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QCOMPARE(lines.first(),
                QStringLiteral("[ROUTER] Redirecting to /login: fullPath=") + fullPath
                    + QStringLiteral(" loggedIn=false"));
    }

    // The whole table behind a real router: route-level redirects, their
    // order against parameter routes, and unmatched locations.
    void tableNavigation_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("landed");
        QTest::newRow("dashboard narrow") << false << "/dashboard"
                                          << "/unified-home";
        QTest::newRow("dashboard wide") << true << "/dashboard"
                                        << "/dashboard";
        QTest::newRow("settings wide") << true << "/settings"
                                       << "/settings/accounts";
        QTest::newRow("settings narrow") << false << "/settings"
                                         << "/settings";
        QTest::newRow("settings theme child") << true << "/settings/theme"
                                              << "/settings/theme";
        QTest::newRow("screen awareness") << true << "/settings/screen-awareness"
                                          << "/settings/accounts";
        QTest::newRow("approval amplify") << true << "/notifications?tab=approval&filter=amplify"
                                          << "/amplify";
        QTest::newRow("approval") << true << "/notifications?tab=approval"
                                  << "/approvals";
        QTest::newRow("notifications") << true << "/notifications"
                                       << "/notifications";
        QTest::newRow("pending actions query") << true << "/pending-actions?filter=drafts"
                                               << "/approvals?vesk=drafts";
        QTest::newRow("pending actions") << true << "/pending-actions"
                                         << "/approvals";
        QTest::newRow("reports") << true << "/reports"
                                 << "/reports/by-subject";
        QTest::newRow("reports special") << true << "/reports/special"
                                         << "/reports/mentions";
        QTest::newRow("goal id") << true << "/goals/123"
                                 << "/goals";
        QTest::newRow("decision edit") << true << "/decisions/9/edit"
                                       << "/decisions/9";
        QTest::newRow("farm shed") << true << "/farm/shed/7"
                                   << "/cameras/7";
        QTest::newRow("shed id stays one segment") << true << "/farm/shed/a%2Fb"
                                                   << "/cameras/a%2Fb";
        QTest::newRow("ads campaign id stays one segment") << true << "/ads/meta/a%2Fb"
                                                           << "/ads/meta/a%2Fb";
        QTest::newRow("help") << true << "/help"
                              << "/contact";
        QTest::newRow("home") << true << "/home"
                              << "/unified-home";
        QTest::newRow("ccc") << true << "/ccc"
                             << "/tasks";
        QTest::newRow("dev lab production") << true << "/_dev/onboarding-lab"
                                            << "/";
        QTest::newRow("team member edit") << true << "/team/member/u1/edit"
                                          << "/team/member/u1/edit";
    }
    void tableNavigation()
    {
        QFETCH(bool, expanded);
        QFETCH(QString, location);
        QFETCH(QString, landed);
        registerAll();
        auto router = routerFor(expanded);
        router->go(location);
        QCOMPARE(router->currentLocation(), landed);
    }

    void guardRedirectsTeamMember()
    {
        registerAll();
        QStringList asked;
        auto router = routerFor(true, [&](const QString& guardPath) -> std::optional<QString> {
            asked << guardPath;
            return guardPath == QLatin1String("/goals") ? std::optional<QString>(QStringLiteral("/dashboard"))
                                                        : std::nullopt;
        });
        router->go(QStringLiteral("/goals/123"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/dashboard"));
        router->go(QStringLiteral("/tasks/5"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/tasks/5"));
        QVERIFY(asked.contains(QStringLiteral("/tasks")));

        // A refused link followed from a page (a goal in a chat reply) puts
        // the home page in that page's place: nothing is left to go back to.
        router->go(QStringLiteral("/conversation/new"));
        auto followed = router->push(QStringLiteral("/goals/123"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/dashboard"));
        QVERIFY(!router->canPop());
        // A link that is not refused is stacked on the page as before.
        auto allowed = router->push(QStringLiteral("/tasks/5"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/tasks/5"));
        QVERIFY(router->canPop());
    }

    // The business pages need their permission: contacts for the pipeline
    // and customers, analytics for bookings, invoices and cash position.
    void businessPagesAreGuarded_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("guard");
        QTest::newRow("pipeline") << "/pipeline"
                                  << "/contacts";
        QTest::newRow("customers") << "/customers"
                                   << "/contacts";
        QTest::newRow("bookings") << "/bookings"
                                  << "/analytics";
        QTest::newRow("invoices") << "/invoices"
                                  << "/analytics";
        QTest::newRow("cash position") << "/cash-position"
                                       << "/analytics";
    }
    void businessPagesAreGuarded()
    {
        QFETCH(QString, location);
        QFETCH(QString, guard);
        registerAll();
        auto router = routerFor(true, [guard](const QString& guardPath) -> std::optional<QString> {
            return guardPath == guard ? std::optional<QString>(QStringLiteral("/dashboard")) : std::nullopt;
        });
        router->go(location);
        QCOMPARE(router->currentLocation(), QStringLiteral("/dashboard"));
    }

    // The setup menu's pages behind a permission are guarded like the
    // others: About You (also where it slides in alone), playbooks and
    // memory; "What you run" is open.
    void setupPagesAreGuarded_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("guard"); // empty: no guard
        QTest::newRow("about you") << "/profile/research-context"
                                   << "/profile/research-context";
        QTest::newRow("research context alone") << "/profile/relevance"
                                                << "/profile/research-context";
        QTest::newRow("playbooks") << "/profile/playbooks"
                                   << "/profile/playbooks";
        QTest::newRow("playbook library") << "/profile/playbooks/library"
                                          << "/profile/playbooks";
        QTest::newRow("library shelf") << "/profile/playbooks/library/growth"
                                       << "/profile/playbooks";
        QTest::newRow("one playbook") << "/profile/playbooks/p1"
                                      << "/profile/playbooks";
        QTest::newRow("memory") << "/profile/memory"
                                << "/profile/memory";
        QTest::newRow("what you run") << "/profile/operates-subjects"
                                      << "";
    }
    void setupPagesAreGuarded()
    {
        QFETCH(QString, location);
        QFETCH(QString, guard);
        registerAll();
        QStringList asked;
        auto router = routerFor(true, [&](const QString& guardPath) -> std::optional<QString> {
            asked << guardPath;
            return guardPath == guard ? std::optional<QString>(QStringLiteral("/dashboard")) : std::nullopt;
        });
        router->go(location);
        QCOMPARE(router->currentLocation(), guard.isEmpty() ? location : QStringLiteral("/dashboard"));
        QCOMPARE(asked.contains(guard), !guard.isEmpty());
    }

    // The supporter network's shell pages go through the router's guard;
    // the support link pages are open to everyone.
    void supporterPagesAreGuarded_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("landed");
        QTest::newRow("my supporters") << "/my-supporters"
                                       << "/dashboard";
        QTest::newRow("my card") << "/my-vesk-card"
                                 << "/dashboard";
        QTest::newRow("my leaders") << "/my-leaders"
                                    << "/dashboard";
        QTest::newRow("associates") << "/associates"
                                    << "/dashboard";
        QTest::newRow("support link entry") << "/support/enter"
                                            << "/support/enter";
        QTest::newRow("support join") << "/support-join/c1"
                                      << "/support-join/c1";
    }
    void supporterPagesAreGuarded()
    {
        QFETCH(QString, location);
        QFETCH(QString, landed);
        registerAll();
        QStringList asked;
        auto router = routerFor(true, [&](const QString& guardPath) -> std::optional<QString> {
            asked << guardPath;
            return guardPath == location ? std::optional<QString>(QStringLiteral("/dashboard"))
                                         : std::nullopt;
        });
        router->go(location);
        QCOMPARE(router->currentLocation(), landed);
        QCOMPARE(asked.contains(location), landed != location);
    }

    void unregisteredPagesAreNotRoutes()
    {
        RouteRegistry::clearForTesting();
        RouteRegistry::setPage(QStringLiteral("/tasks"), labelPage);
        auto router = routerFor(true);
        QVERIFY(router->canMatch(QStringLiteral("/tasks")));
        QVERIFY(!router->canMatch(QStringLiteral("/calendar")));
        QVERIFY(!router->canMatch(QStringLiteral("/tasks/9"))); // its own page is not built yet
        // Redirect-only routes work without any page of their own.
        QVERIFY(router->canMatch(QStringLiteral("/ccc")));
        // A registered child under an unregistered parent is reachable.
        RouteRegistry::setPage(QStringLiteral("/settings/theme"), labelPage);
        auto second = routerFor(false);
        second->go(QStringLiteral("/settings/theme"));
        QCOMPARE(second->currentLocation(), QStringLiteral("/settings/theme"));
    }

    void unbuiltShellLeavesShowTheFallbackInsideTheShell()
    {
        RouteRegistry::clearForTesting();
        RouteRegistry::setPage(QStringLiteral("/tasks"), labelPage);
        QStringList fallback;
        auto router = routerFor(true, {}, [&](const RouteState& state) {
            fallback << state.location;
            return new QLabel(QStringLiteral("unbuilt"));
        });
        router->go(QStringLiteral("/dashboard?tab=1"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/dashboard?tab=1"));
        QCOMPARE(fallback, QStringList { QStringLiteral("/dashboard?tab=1") });
        // Built pages keep their own builder; undeclared locations and
        // unbuilt root locations still match nothing.
        router->go(QStringLiteral("/tasks"));
        QCOMPARE(fallback.size(), 1);
        QVERIFY(!router->canMatch(QStringLiteral("/nowhere")));
        QVERIFY(!router->canMatch(QStringLiteral("/compact")));
        // A parent with served children is not a leaf: it stays a container.
        RouteRegistry::setPage(QStringLiteral("/settings/theme"), labelPage);
        auto second = routerFor(true, {}, [](const RouteState&) { return new QLabel; });
        QVERIFY(second->canMatch(QStringLiteral("/settings/theme")));
        // The guard of an unbuilt location still applies.
        auto guarded = routerFor(
            true,
            [](const QString& guardPath) -> std::optional<QString> {
                return guardPath == QLatin1String("/goals") ? std::optional<QString>(QStringLiteral("/tasks"))
                                                            : std::nullopt;
            },
            [](const RouteState&) { return new QLabel; });
        guarded->go(QStringLiteral("/goals"));
        QCOMPARE(guarded->currentLocation(), QStringLiteral("/tasks"));
    }

    void declarationsKeepFixedPathsBeforeParameters()
    {
        registerAll();
        auto router = routerFor(true);
        const auto special = router->match(QStringLiteral("/reports/special"));
        QVERIFY(special);
        QCOMPARE(special->fullPath, QStringLiteral("/reports/special"));
        const auto latest = router->match(QStringLiteral("/digest/latest"));
        QCOMPARE(latest->fullPath, QStringLiteral("/digest/latest"));
        const auto editor = router->match(QStringLiteral("/documents/manuscript/f1/editor"));
        QCOMPARE(editor->fullPath, QStringLiteral("/documents/manuscript/:fileId/editor"));
    }

    void shellModes_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<std::optional<ShellMode>>("mode");
        QTest::newRow("dashboard") << "/dashboard" << std::optional(ShellMode::dashboard);
        QTest::newRow("chat-home") << "/chat-home" << std::optional(ShellMode::conversation);
        QTest::newRow("chat letters") << "/chatter" << std::optional<ShellMode>();
        QTest::newRow("settings accounts is setup")
            << "/settings/accounts" << std::optional(ShellMode::setup);
        QTest::newRow("below settings accounts") << "/settings/accounts/x" << std::optional(ShellMode::setup);
        QTest::newRow("screen awareness") << "/settings/screen-awareness" << std::optional(ShellMode::setup);
        QTest::newRow("settings privacy") << "/settings/privacy" << std::optional(ShellMode::settings);
        QTest::newRow("contact") << "/contact" << std::optional<ShellMode>();
        QTest::newRow("query ignored") << "/tasks?x=1" << std::optional(ShellMode::commandCenter);
        QTest::newRow("reports") << "/reports/by-goal" << std::optional(ShellMode::notifications);
        QTest::newRow("scope") << "/scope" << std::optional(ShellMode::scope);
        QTest::newRow("insight") << "/insight/abc" << std::optional(ShellMode::commandCenter);
    }
    void shellModes()
    {
        QFETCH(QString, location);
        QFETCH(std::optional<ShellMode>, mode);
        QCOMPARE(shell_mode::modeForPath(location), mode);
    }

    void drillRoutes_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("destination resolves") << R"({"destination":{"route":"/tasks"}})"
                                              << ""
                                              << "/tasks";
        QTest::newRow("falls through to layout")
            << R"({"destination":{"route":"/nope"},"drillTarget":{"layoutId":"abc/1"},"subject":{"id":"s1"}})"
            << "Sales & Ops"
            << "/insight/abc%2F1?subjectId=s1&title=Sales+%26+Ops";
        QTest::newRow("nothing") << R"({})"
                                 << "Title"
                                 << "<stay>";
        QTest::newRow("wrong types ignored") << R"({"drillTarget":{"layoutId":5},"destination":"x"})"
                                             << ""
                                             << "<stay>";
        QTest::newRow("layout alone") << R"({"drillTarget":{"layoutId":"l"}})"
                                      << ""
                                      << "/insight/l";
    }
    void drillRoutes()
    {
        QFETCH(QString, metadata);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        DrillTile tile { QStringLiteral("t1"), title, json::parse(metadata).value_or(Json::object()) };
        const auto route = drillRouteFor(
            tile, [](const QString& location) { return location == QLatin1String("/tasks"); });
        QCOMPARE(show(route), expected);
    }

    void handoffFromExtra()
    {
        ConversationHandoff draft;
        draft.draftText = QStringLiteral("hi");
        QCOMPARE(ConversationHandoff::fromExtra(RouteExtra::of(draft)).draftText,
            std::optional<QString>(QStringLiteral("hi")));
        const auto fromList = ConversationHandoff::fromExtra(RouteExtra::of(QList<Attachment> {}));
        QVERIFY(fromList.attachments.has_value());
        QVERIFY(fromList.attachments->isEmpty());
        QVERIFY(ConversationHandoff::fromExtra(RouteExtra::of(QStringLiteral("x"))).isEmpty());
        QVERIFY(ConversationHandoff::fromExtra({}).isEmpty());
    }

    void historyTrail()
    {
        RouterTrail trail(appTrailRules());
        trail.record(QStringLiteral("/dashboard"), NavigationStep::go);
        trail.record(QStringLiteral("/tasks"), NavigationStep::go);
        trail.record(QStringLiteral("/dashboard"), NavigationStep::go);
        QCOMPARE(trail.locations().size(), 3);
        QCOMPARE(show(trail.previous()), QStringLiteral("/tasks"));
        trail.record(QStringLiteral("/dashboard"), NavigationStep::go); // a rebuild adds nothing
        QCOMPARE(trail.locations().size(), 3);
    }

    // The one back step, as every back control and key takes it, through the
    // real route table: each step lands on the page the current one was
    // opened from. A form closed after its save is gone from the trail (no
    // loop back into it), a page of a nested chain goes back to where it was
    // opened from rather than to a parent page never opened, a replacement
    // takes the place of the page it replaced, and with nowhere left to go
    // the step stays on the fallback.
    void backStepLandsWhereThePageWasOpenedFrom_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("landings");
        QTest::newRow("contact edited and saved") << QStringList { "go /dashboard", "go /contacts",
            "push /contacts/c1", "push /contacts/c1/edit", "pop" }
                                                  << QStringList { "/contacts", "/dashboard", "/dashboard" };
        QTest::newRow("settings page from the rail") << QStringList { "go /dashboard",
            "go /settings/contact" } << QStringList { "/dashboard", "/dashboard" };
        QTest::newRow("rail pages one after another") << QStringList { "go /dashboard", "go /tasks",
            "go /contacts" } << QStringList { "/tasks", "/dashboard" };
        QTest::newRow("replaced page") << QStringList { "go /dashboard", "push /contacts",
            "replace /contacts/c1" } << QStringList { "/dashboard", "/dashboard" };
        QTest::newRow("opened page left by the rail and reached again by back")
            << QStringList { "go /dashboard", "go /contacts", "push /contacts/c1", "go /tasks" }
            << QStringList { "/contacts/c1", "/contacts", "/dashboard" };
        QTest::newRow("edit form reached by back, then saved") << QStringList { "go /dashboard",
            "go /contacts", "push /contacts/c1", "push /contacts/c1/edit", "go /tasks", "back",
            "leave /contacts" } << QStringList { "/contacts", "/dashboard" };
    }
    void backStepLandsWhereThePageWasOpenedFrom()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, landings);
        registerAll();
        auto router = routerFor(true, {}, {}, appTrailRules());
        const QString fallback = QStringLiteral("/dashboard");
        for (const QString& step : steps) {
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString location = step.section(QLatin1Char(' '), 1);
            if (verb == u"go")
                router->go(location);
            else if (verb == u"push")
                router->push(location); // result not awaited
            else if (verb == u"replace")
                router->replace(location);
            else if (verb == u"pop")
                router->pop(true);
            else if (verb == u"leave")
                router->backOr(location, true);
            else
                router->backOr(fallback);
        }
        QStringList landed;
        for (qsizetype i = 0; i < landings.size(); ++i) {
            router->backOr(fallback);
            landed << router->currentLocation();
        }
        QCOMPARE(landed, landings);
        QVERIFY(!router->canGoBack());
    }

    void historyCapsAtFifty()
    {
        RouterTrail trail(appTrailRules());
        for (int i = 1; i <= 51; ++i)
            trail.record(QStringLiteral("/notes/%1").arg(i), NavigationStep::go);
        QCOMPARE(trail.locations().size(), RouterTrail::maxEntries);
        QCOMPARE(trail.locations().first(), QStringLiteral("/notes/2"));
        QCOMPARE(show(trail.previous()), QStringLiteral("/notes/50"));
    }

    void historyResets_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("resets");
        QTest::newRow("login") << "/login" << true;
        QTest::newRow("switching with query") << "/switching?target=Ann" << true;
        QTest::newRow("onboarding walker") << "/onboarding/walker" << true;
        QTest::newRow("collect-email query") << "/collect-email?state=x" << true;
        QTest::newRow("onboarding letters") << "/onboardingx" << false;
        QTest::newRow("tasks") << "/tasks" << false;
    }
    void historyResets()
    {
        QFETCH(QString, location);
        QFETCH(bool, resets);
        RouterTrail trail(appTrailRules());
        trail.record(QStringLiteral("/dashboard"), NavigationStep::go);
        trail.record(QStringLiteral("/tasks/1"), NavigationStep::go);
        trail.record(location, NavigationStep::go);
        QCOMPARE(trail.locations().isEmpty(), resets);
    }

    void menuFiltering()
    {
        auto denyAnalytics = [](const QString& key) { return key != QLatin1String("analytics_access"); };
        const auto commandCenter
            = menu_sections::filterByPermission(menu_sections::commandCenterMenuSections(), denyAnalytics);
        for (const MenuSection& section : commandCenter)
            QVERIFY(section.areaKey != std::optional<QString>(QStringLiteral("money")));
        const auto notifications
            = menu_sections::filterByPermission(menu_sections::notificationsMenuSections(), denyAnalytics);
        QCOMPARE(notifications.at(1).items.size(), 2);
        QCOMPARE(notifications.at(1).items.at(0).label, QStringLiteral("Daily Reports"));
        const auto all = menu_sections::filterByPermission(
            menu_sections::commandCenterMenuSections(), [](const QString&) { return true; });
        QCOMPARE(all.size(), 9);
        QCOMPARE(all.at(4).title, QStringLiteral("MESSAGES"));
        QCOMPARE(all.at(4).headerRoute, std::optional<QString>(QStringLiteral("/insight/area.messaging")));
        int entries = 0;
        for (const auto& s : menu_sections::notificationsMenuSections() + menu_sections::setupMenuSections()
                + menu_sections::commandCenterMenuSections() + menu_sections::settingsMenuSections(true))
            entries += s.items.size();
        QCOMPARE(entries, 57);
        QCOMPARE(menu_sections::settingsMenuSections(false).at(1).items.size(), 1);
    }

    void menuSelection_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("selected");
        QTest::newRow("below goals") << "/goals/7"
                                     << "/goals" << true;
        QTest::newRow("goals letters") << "/goalsx"
                                       << "/goals" << false;
        QTest::newRow("query entry matches") << "/documents?filter=recent&x=1"
                                             << "/documents?filter=recent" << true;
        QTest::newRow("query entry differs") << "/documents?filter=all"
                                             << "/documents?filter=recent" << false;
        QTest::newRow("plain yields to specific sibling") << "/documents?filter=recent"
                                                          << "/documents" << false;
        QTest::newRow("plain without sibling query") << "/documents"
                                                     << "/documents" << true;
        QTest::newRow("encoded value") << "/documents?filter=a+b"
                                       << "/documents?filter=a%20b" << true;
    }
    void menuSelection()
    {
        QFETCH(QString, location);
        QFETCH(QString, entry);
        QFETCH(bool, selected);
        MenuSection section { QStringLiteral("S"), {}, {}, {} };
        section.items << MenuItem { QStringLiteral("All"), QStringLiteral("/documents"), {}, {}, {}, {} }
                      << MenuItem { QStringLiteral("Recent"), QStringLiteral("/documents?filter=recent"), {},
                             {}, {}, {} }
                      << MenuItem { QStringLiteral("Goals"), QStringLiteral("/goals"), {}, {}, {}, {} }
                      << MenuItem { QStringLiteral("Enc"), QStringLiteral("/documents?filter=a%20b"), {}, {},
                             {}, {} };
        if (entry == QLatin1String("/documents?filter=a%20b"))
            section.items.removeAt(1);
        QCOMPARE(menu_sections::isSelected(section, entry, location), selected);
    }

    // A menu entry opening a page's detail layout names the page: the
    // layout itself carries no title, and the page would read "Details".
    void detailPagesOfTheMenuAreTitled()
    {
        for (const auto& s : menu_sections::notificationsMenuSections() + menu_sections::setupMenuSections()
                + menu_sections::commandCenterMenuSections() + menu_sections::settingsMenuSections(true)) {
            for (const MenuItem& item : s.items) {
                const route_location::Parts parts = route_location::split(item.route);
                if (!parts.path.startsWith(u"/insight/") || parts.path.startsWith(u"/insight/area."))
                    continue;
                QString title;
                for (const auto& [key, value] : route_location::parseQuery(parts.query)) {
                    if (key == u"title")
                        title = value;
                }
                QCOMPARE(title, item.label);
            }
        }
    }
};

VESK_TEST_MAIN(TestShellRoutes)
#include "tst_shell_routes.moc"
