#include "account_state/account_scope.h"
#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "account_state/team_context_view_model.h"
#include "app/app_modules.h"
#include "buses/menu_counts_bus.h"
#include "buses/widget_failure_bus.h"
#include "config/env_config.h"
#include "dashboard_fixture.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_sse_client.h"
#include "data/dashboard/task_state_provider.h"
#include "features/dashboard/dashboard_services.h"
#include "platform/data_cache.h"
#include "stand_in_backend.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

Subject subjectNamed(const char* id)
{
    Subject s;
    s.id = QString::fromLatin1(id);
    s.name = s.id;
    return s;
}

SessionTeamMembership memberOf(const char* leader)
{
    SessionTeamMembership m;
    m.leaderId = QString::fromLatin1(leader);
    m.leaderName = m.leaderId;
    return m;
}

QCoro::Task<QList<TaskTreeEntry>> childrenAfter(std::shared_ptr<bool> release, QList<TaskTreeEntry> children)
{
    while (!*release)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return children;
}

} // namespace

class TstDashboardAccount : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
    }
    void cleanup()
    {
        AppModules::resetForTesting();
        _f.reset();
    }

    void theStandInStreamsEveryProvidersModule()
    {
        StandInBackend backend;
        QVERIFY(backend.start(0));
        using Host = StandInBackend::Host;
        EnvConfig::overrideBaseUrlsForTesting(backend.baseUrl(Host::api).toString(),
            backend.baseUrl(Host::auth).toString(), backend.baseUrl(Host::sm).toString(),
            backend.baseUrl(Host::ai).toString());
        DioClient client;
        runTask(client.init());
        const auto tokens = backend.accounts().issue(
            backend.accounts().byEmail(QStringLiteral("owner@vesk.local"))->id, {});
        _f->net.storeTokens(tokens.accessToken, tokens.refreshToken);

        WidgetOrchestrator orchestrator(&client, _f->storeSetup());
        for (auto& provider : makeDashboardProviders())
            orchestrator.registerProvider(std::move(provider));
        runTask(orchestrator.getAllWidgets());
        QVERIFY(fakeWaitFor([&] { return !orchestrator.isStreaming(); }, 10000));
        QVERIFY(!orchestrator.lastFetchError());
        // The owner's bakery streams the tiles of its own business (a bakery
        // and coffee house), none of a farm's, a campaign's, a salon's or a
        // hospital's; each one streamed reaches its provider.
        int streamed = 0;
        for (const DashboardProviderRow& row : dashboardProviderTable()) {
            const QString module = QString::fromLatin1(row.moduleId);
            const bool another = module.startsWith(u"poultry_") || module.startsWith(u"party_")
                || module.startsWith(u"hospital_") || module == u"salon_retail_shelf" || module == u"bookings"
                || module == u"cloud_spend";
            QVERIFY2(bool(orchestrator.getModuleData(module)) == !another, row.moduleId);
            streamed += another ? 0 : 1;
        }
        const QList<HomeWidget> widgets = runTask(orchestrator.getAllWidgets({ false, false, true }));
        QCOMPARE(widgets.size(), streamed);
        QCOMPARE(widgets.first().id, QStringLiteral("invoices"));

        // The layout and its edits, the refresh and the beacon.
        DashboardConfigViewModel config(&client);
        runTask(config.load());
        QVERIFY(config.canEdit());
        QCOMPARE(config.customizations().size(), streamed);
        QVERIFY(runTask(config.hide(QStringLiteral("tasks.default"))));
        runTask(config.load(true));
        QVERIFY(config.findByShapeId(QStringLiteral("tasks.default"))->hidden);
        QVERIFY(runTask(orchestrator.refreshModule(QStringLiteral("digest"))) == false);
        QVERIFY(runTask(orchestrator.refreshModule(QStringLiteral("tasks"))));
        QVERIFY(runTask(DashboardService(&client).getFreshnessBeacon()));
    }

    void theRegistrationHandsTheEngineToTheLocator()
    {
        QVERIFY(!ServiceLocator::instance().hasWidgetOrchestrator());
        std::optional<WidgetOrchestrator*> waited;
        [](std::optional<WidgetOrchestrator*>* out) -> QCoro::Task<> {
            *out = co_await ServiceLocator::instance().widgetOrchestratorAsync(5000);
        }(&waited);
        runTask(AppModules::initialize());
        QVERIFY(fakeWaitFor([&] { return waited.has_value(); }));
        QCOMPARE(ServiceLocator::instance().widgetOrchestrator().providerCount(), 36);
        AppModules::registerWidgetProviders(); // a second registration adds nothing
        QCOMPARE(ServiceLocator::instance().widgetOrchestrator().providerCount(), 36);
        QVERIFY(_f->net.debugLines.contains(
            QStringLiteral("[AppModules] \u2705 Registered 36 widget providers")));
    }

    void theRegistrationLinksTheTilesAndTheBusesToTheEngine()
    {
        // A tile without a shape id in its metadata asks the engine the
        // locator holds: none to ask before the registration, the locator's
        // error while it holds none, and nothing once the registration is
        // forgotten.
        HomeWidget tasks;
        tasks.id = QStringLiteral("tasks");
        HomeWidget shaped = tasks;
        shaped.metadata = Json { { "shapeId", "tasks.mine" } };
        QCOMPARE(tile_ordering::shapeIdForHomeWidget(tasks), std::nullopt);
        runTask(AppModules::initialize());
        QCOMPARE(tile_ordering::shapeIdForHomeWidget(shaped), QStringLiteral("tasks.mine"));
        QCOMPARE(tile_ordering::shapeIdForHomeWidget(tasks),
            ServiceLocator::instance().widgetOrchestrator().getShapeIdForModule(QStringLiteral("tasks")));
        ServiceLocator::instance().resetForTesting();
        QVERIFY_THROWS_EXCEPTION(
            WidgetOrchestratorNotInitialized, tile_ordering::shapeIdForHomeWidget(tasks));
        AppModules::resetForTesting();
        QCOMPARE(tile_ordering::shapeIdForHomeWidget(tasks), std::nullopt);

        // A card a stream reports as failed reaches the failed-card bus (once
        // however often the stream reports it).
        WidgetFailureBus::instance().resetForTesting();
        AppModules::linkStreamNoticesToTheBuses();
        QSignalSpy published(&WidgetFailureBus::instance(), &WidgetFailureBus::published);
        const QByteArray failed
            = FakeSse::event("module-error", Json { { "module", "inbox_queue" }, { "error", "boom" } });
        _f->serveStream(failed + failed + DashboardFixture::complete());
        DashboardSseClient client(_f->net.client.get());
        DashboardSseClient::UpdateSink ignore = [](const DashboardModuleUpdate&) { return true; };
        runTask(client.streamAllModules(std::nullopt, std::nullopt, false, ignore));
        QCOMPARE(published.size(), 1);
        const WidgetFailure failure = published.at(0).at(0).value<WidgetFailure>();
        QCOMPARE(failure.displayName(), QStringLiteral("Inbox Queue"));
        QCOMPARE(failure.message, QStringLiteral("boom"));
        WidgetFailureBus::instance().resetForTesting();
    }

    void signOutAndTeamSwitchEndTheDashboardInOneStep()
    {
        // The registration makes the engine over the shared client.
        runTask(DioClient::instance().init());
        runTask(AppModules::initialize());
        WidgetOrchestrator& orchestrator = ServiceLocator::instance().widgetOrchestrator();
        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json::object()) + DashboardFixture::complete());
        runTask(orchestrator.getAllWidgets());
        QVERIFY(fakeWaitFor([&] { return orchestrator.getModuleData(QStringLiteral("tasks")) != nullptr; }));
        QVERIFY(fakeWaitFor([&] { return !orchestrator.isStreaming(); }));
        runTask(orchestrator.dismissWidget(QStringLiteral("tasks_overdue")));
        runTask(orchestrator.setScope(QStringLiteral("s1")));
        DashboardConfigViewModel& config = DashboardServices::applicationConfiguration();

        runTask(AccountScope::end(ScopeEnd::teamSwitch));
        QVERIFY(!orchestrator.getModuleData(QStringLiteral("tasks")));
        QVERIFY(!orchestrator.scopeSubjectId());
        QVERIFY(!config.loaded());
        QVERIFY(orchestrator.cache().getAllValidModules().isEmpty());
        runTask(orchestrator.initialize());
        QCOMPARE(orchestrator.dismissedCount(), 1); // dismissals belong to the account, not the team

        // A focus the notifier restored for the new team before the reset ran is taken again.
        ScopeContextViewModel::instance().setScope(QStringLiteral("s9"));
        runTask(AccountScope::end(ScopeEnd::teamSwitch));
        QVERIFY(fakeWaitFor([&] { return orchestrator.scopeSubjectId() == QStringLiteral("s9"); }));
        ScopeContextViewModel::instance().resetForSignOut();

        runTask(AccountScope::end(ScopeEnd::signOut));
        QCOMPARE(orchestrator.dismissedCount(), 0);
        BoxStore::instance().reset();
        WidgetCacheService disk(_f->storeSetup());
        runTask(disk.initialize());
        QVERIFY(disk.getDismissedWidgetsWithHashes().isEmpty());
        QVERIFY(disk.getAllValidModules().isEmpty());
    }

    void theDataCacheClearsByPrefix()
    {
        auto& prefs = *_f->net.prefs;
        for (const char* key : { "team_tasks_a", "team_tasks_b", "all_user_tasks::x" }) {
            prefs.setString(QString::fromLatin1(key) + QStringLiteral("_data"), QStringLiteral("1"));
            prefs.setInt(QString::fromLatin1(key) + QStringLiteral("_data_time"), 5);
        }
        QCOMPARE(DataCache::clearByPrefix(QStringLiteral("team_tasks_")), 2);
        QVERIFY(!prefs.contains(QStringLiteral("team_tasks_a_data"))
            && !prefs.contains(QStringLiteral("team_tasks_b_data_time")));
        QVERIFY(prefs.contains(QStringLiteral("all_user_tasks::x_data")));
        QCOMPARE(DataCache::clearByPrefix(QStringLiteral("none_")), 0);
    }

    void menuCountsEndWithTheTeam()
    {
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting([]() -> QCoro::Task<Json> {
            co_return Json { { "status", "ok" }, { "data", { { "goals", 4 } } } };
        });
        runTask(bus.refresh());
        QCOMPARE(bus.counts().goals, 4);
        bus.resetForTeamSwitch();
        QCOMPARE(bus.counts().goals, 0);
        QVERIFY(!bus.isLoaded());
        bus.setFetchForTesting({});
    }

    void theFocusIsKeptPerWorkspace()
    {
        std::optional<QList<Subject>> answer = QList<Subject> { subjectNamed("a"), subjectNamed("b") };
        int fetches = 0;
        ScopeContextViewModel::SubjectsSource source;
        source.fetch = [&]() -> QCoro::Task<std::optional<QList<Subject>>> {
            ++fetches;
            std::optional<QList<Subject>> copy = answer; // co_return would move from the captured one
            co_return copy;
        };
        ScopeContextViewModel::setSubjectsSource(source);
        QList<std::optional<QString>> pushed;
        ScopeContextViewModel::setDashboardScopeSink([&](const std::optional<QString>& s) { pushed << s; });
        TeamContextViewModel team;
        ScopeContextViewModel scope;
        team.setActiveTeamChangedCallback([&scope] { scope.onActiveTeamChanged(); });

        scope.setCurrent(QStringLiteral("a"));
        QCOMPARE(_f->net.prefs->getString(QStringLiteral("scope.currentSubjectId")),
            std::optional<QString>(QStringLiteral("a")));
        team.setCurrentTeam(QStringLiteral("L"), memberOf("L"));
        QVERIFY(fakeWaitFor([&] { return !scope.isRestoring(); }));
        QVERIFY(!scope.scopeId());
        scope.setCurrent(QStringLiteral("b"));
        QCOMPARE(_f->net.prefs->getString(QStringLiteral("scope.L.currentSubjectId")),
            std::optional<QString>(QStringLiteral("b")));
        team.clearAndNavigateToPersonal();
        QVERIFY(fakeWaitFor([&] { return !scope.isRestoring() && scope.scopeId(); }));
        QCOMPARE(scope.scopeId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(pushed.last(), std::optional<QString>(QStringLiteral("a")));

        // A request that fails keeps the focus and its key; a list without it drops both.
        answer.reset();
        runTask(scope.loadAvailable());
        QCOMPARE(scope.scopeId(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(_f->net.prefs->contains(QStringLiteral("scope.currentSubjectId")));
        answer = QList<Subject> { subjectNamed("b") };
        runTask(scope.loadAvailable());
        QVERIFY(!scope.scopeId());
        QVERIFY(!_f->net.prefs->contains(QStringLiteral("scope.currentSubjectId")));
        QCOMPARE(pushed.last(), std::nullopt);

        ScopeContextViewModel::clearForSignOut();
        for (const QString& key : _f->net.prefs->keys())
            QVERIFY2(!key.startsWith(QStringLiteral("scope.")), qPrintable(key));
        QVERIFY(fetches >= 3);
    }

    void theActingTeamIsRestoredWhileTheSessionKnowsIt()
    {
        SessionContext session;
        session.teamMemberships = QList<SessionTeamMembership> { memberOf("L1") };
        TeamContextViewModel::setSessionSource([&session] { return std::optional(session); });
        TeamContextViewModel team;
        _f->net.prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("gone"));
        runTask(team.restoreFromStorage());
        QVERIFY(!team.leaderId());
        QVERIFY(!_f->net.prefs->contains(TeamContextViewModel::lastLeaderIdKey));
        _f->net.prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("L1"));
        runTask(team.restoreFromStorage());
        QCOMPARE(team.leaderId(), std::optional<QString>(QStringLiteral("L1")));
        QVERIFY(!team.hasPermission(QStringLiteral("no_such_key")));
        session.isDemoAccount = true;
        QVERIFY(!team.isActiveWorkspaceDemo()); // the acting membership decides
        team.clearAndNavigateToPersonal();
        QVERIFY(team.isActiveWorkspaceDemo());
    }

    void theTaskTreeLoadsChildrenOnce()
    {
        auto release = std::make_shared<bool>(false);
        int requests = 0;
        const QList<TaskTreeEntry> kids { TaskTreeEntry::fromJson(Json { { "id", "c1" } }),
            TaskTreeEntry::fromJson(Json { { "id", "c2" } }) };
        TaskStateProvider tree([&](QString) {
            ++requests;
            return childrenAfter(release, kids);
        });
        tree.cacheTask(TaskTreeEntry::fromJson(Json {
            { "id", "p" }, { "childCount", 3 }, { "childTasks", Json::array({ Json { { "id", "e" } } }) } }));
        QVERIFY(tree.getCachedTask(QStringLiteral("e")));
        QVERIFY(!tree.getCachedChildren(QStringLiteral("p")));
        bool expanded = false;
        [](TaskStateProvider* t, bool* d) -> QCoro::Task<> {
            co_await t->toggleExpanded(QStringLiteral("p"));
            *d = true;
        }(&tree, &expanded);
        QVERIFY(tree.isLoadingChildren(QStringLiteral("p")));
        runTask(tree.toggleExpanded(QStringLiteral("p"))); // collapse while loading
        QVERIFY(runTask(tree.loadChildren(QStringLiteral("p"))).isEmpty()); // the running load is not doubled
        *release = true;
        QVERIFY(fakeWaitFor([&] { return expanded; }));
        QCOMPARE(requests, 1);
        QCOMPARE(tree.getCachedChildren(QStringLiteral("p"))->size(), 2);
        QCOMPARE(tree.getCachedTask(QStringLiteral("p"))->childCount, 2);
        runTask(tree.toggleExpanded(QStringLiteral("p")));
        QCOMPARE(requests, 1);

        // The children fetch against the server never fails.
        _f->net.api.onJson(
            "GET", "/tasks", 200, Json { { "data", Json::array({ Json { { "id", "k" } }, 3 }) } });
        QCOMPARE(
            runTask(TaskChildrenService(_f->net.client.get()).fetchChildren(QStringLiteral("p/1"))).size(),
            1);
        QCOMPARE(_f->net.api.lastRequest().queryValue(QStringLiteral("parentTaskId")), QStringLiteral("p/1"));
        _f->net.api.onJson("GET", "/tasks", 500, Json::object());
        QVERIFY(
            runTask(TaskChildrenService(_f->net.client.get()).fetchChildren(QStringLiteral("p"))).isEmpty());
    }
};

VESK_TEST_MAIN(TstDashboardAccount)
#include "tst_dashboard_account.moc"
