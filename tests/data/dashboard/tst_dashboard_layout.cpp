#include "dashboard_fixture.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/home_context.h"

#include <QTest>

namespace {

Json customization(const char* shape, int order, bool hidden = false, bool sticky = false)
{
    Json c { { "shapeId", shape }, { "order", order }, { "hidden", hidden } };
    if (sticky)
        c["sticky"] = true;
    return c;
}

HomeWidget tile(const char* id, const Json& metadata = Json())
{
    HomeWidget w;
    w.id = QString::fromLatin1(id);
    if (!metadata.is_null())
        w.metadata = metadata;
    return w;
}

QStringList idsOf(const QList<HomeWidget>& widgets)
{
    QStringList ids;
    for (const HomeWidget& w : widgets)
        ids << w.id;
    return ids;
}

QStringList shapesOf(const QList<WidgetCustomization>& list)
{
    QStringList out;
    for (const WidgetCustomization& c : list)
        out << c.shapeId + QLatin1Char(':') + QString::number(c.order)
                + (c.hidden ? QStringLiteral("h") : QString());
    return out;
}

TeamMemberPermissions permissionsWith(const QStringList& keys)
{
    Json flags = Json::object();
    for (const QString& key : keys)
        flags[json::toStd(key)] = true;
    return TeamMemberPermissions::fromJson(flags);
}

} // namespace

class TstDashboardLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<DashboardConfigViewModel> _vm;

    void serveConfig(const Json& customizations, bool canEdit = true)
    {
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json {
                { "seedLayoutId", "seed" }, { "customizations", customizations }, { "canEdit", canEdit } });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        _vm = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        DashboardAreaRegistry::resetForTesting();
    }
    void cleanup()
    {
        _vm.reset();
        _f.reset();
        tile_ordering::setModuleShapeLookup({});
    }

    void recordsReadTheirWireForm()
    {
        const WidgetCustomization c = WidgetCustomization::fromJson(
            Json { { "shapeId", "a" }, { "size", "huge" }, { "order", 2.7 } });
        QCOMPARE(c.size, WidgetSizeOption::medium);
        QCOMPARE(c.order, 2);
        QVERIFY(!c.toJson().contains("sticky"));
        QCOMPARE(c.toJson()["size"].get<std::string>(), std::string("medium"));
        const DashboardConfig config
            = DashboardConfig::fromJson(Json { { "seedLayoutId", "s" }, { "canEdit", "true" } });
        QVERIFY(config.customizations.isEmpty() && !config.canEdit);
        const CatalogEntry entry
            = CatalogEntry::fromJson(Json { { "shapeId", "x" }, { "matches", { 1, "b" } } });
        QCOMPARE(entry.title, QStringLiteral("x"));
        QVERIFY(entry.hasDataNow);
        QCOMPARE(entry.matches, QStringList({ "1", "b" }));
        QCOMPARE(entry.group, CatalogGroup::general);
    }

    void loadsAreSharedAndOnlyForcedOnesRepeat()
    {
        serveConfig(Json::array({ customization("a", 0) }));
        bool first = false, second = false;
        [](DashboardConfigViewModel* vm, bool* d) -> QCoro::Task<> {
            co_await vm->load();
            *d = true;
        }(_vm.get(), &first);
        [](DashboardConfigViewModel* vm, bool* d) -> QCoro::Task<> {
            co_await vm->load();
            *d = true;
        }(_vm.get(), &second);
        QVERIFY(fakeWaitFor([&] { return first && second; }));
        QCOMPARE(_f->net.api.count("GET", "/dashboard/config"), 1);
        runTask(_vm->load());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/config"), 1);
        runTask(_vm->load(true));
        QCOMPARE(_f->net.api.count("GET", "/dashboard/config"), 2);
        QVERIFY(_vm->loaded() && _vm->canEdit());
    }

    void editsSaveTheWholeList()
    {
        serveConfig(
            Json::array({ customization("a", 0), customization("b", 1), customization("c", 2, true) }));
        _f->net.api.on("PATCH", "/dashboard/config", [](const FakeRequest& request, FakeResponder& r) {
            const Json body = *json::parse(request.body);
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(Json { { "customizations", body["customizations"] } }));
        });
        QVERIFY(runTask(_vm->reorderVisible({ "b", "zzz", "a", "b" })));
        QCOMPARE(shapesOf(_vm->customizations()), QStringList({ "b:0", "a:1", "c:2h" }));
        QVERIFY(runTask(_vm->add(QStringLiteral("c"))));
        QCOMPARE(shapesOf(_vm->customizations()), QStringList({ "b:0", "a:1", "c:3" }));
        QVERIFY(runTask(_vm->add(QStringLiteral("new"))));
        QCOMPARE(shapesOf(_vm->customizations()).last(), QStringLiteral("new:4"));
        QVERIFY(!runTask(_vm->hide(QStringLiteral("missing"))));
        const int patches = _f->net.api.count("PATCH", "/dashboard/config");
        QVERIFY(runTask(_vm->setSticky(QStringLiteral("a"), false)));
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/config"), patches);
        QVERIFY(runTask(_vm->setSize(QStringLiteral("a"), WidgetSizeOption::medium)));
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/config"), patches + 1);
    }

    void aFailedSaveRollsBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("conflict with message")
            << 409 << QByteArray(R"({"message":"Layout changed elsewhere"})")
            << QStringLiteral("Layout changed elsewhere");
        QTest::newRow("204") << 204 << QByteArray() << QStringLiteral("Unexpected response (204)");
    }
    void aFailedSaveRollsBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        serveConfig(Json::array({ customization("a", 0) }));
        _f->net.api.on("PATCH", "/dashboard/config", [status, body](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, body);
        });
        QVERIFY(!runTask(_vm->hide(QStringLiteral("a"))));
        QVERIFY(!_vm->customizations().at(0).hidden);
        QCOMPARE(_vm->error().value_or(QString()), error);
    }

    void aSaveOfThePreviousTeamNeverLandsInTheNext()
    {
        serveConfig(Json::array({ customization("a", 0) }));
        _f->net.api.onReply("PATCH", "/dashboard/config",
            FakeReply::json(200, Json { { "customizations", Json::array({ customization("a", 0, true) }) } })
                .after(150));
        std::optional<bool> saved;
        [](DashboardConfigViewModel* vm, std::optional<bool>* out) -> QCoro::Task<> {
            *out = co_await vm->hide(QStringLiteral("a"));
        }(_vm.get(), &saved);
        QVERIFY(_f->net.api.waitForRequests("PATCH", "/dashboard/config", 1));
        _vm->reset(); // the team switch
        QVERIFY(fakeWaitFor([&] { return saved.has_value(); }));
        QVERIFY(_vm->customizations().isEmpty());
        QVERIFY(!_vm->loaded());
        QVERIFY(!_vm->error());
    }

    void noConfigurationMeansNoEdit()
    {
        _f->net.api.onJson("GET", "/dashboard/config", 500, Json { { "message", "down" } });
        QVERIFY(!runTask(_vm->add(QStringLiteral("a"))));
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/config"), 0);
        QCOMPARE(_vm->error().value_or(QString()), QStringLiteral("down"));
    }

    void areasLoadOnceAndKeepBuiltInLabels()
    {
        QCOMPARE(DashboardAreaRegistry::order(),
            QStringList(
                { "money", "sales", "customers", "messaging", "reputation", "marketing", "ops", "market" }));
        QCOMPARE(DashboardAreaRegistry::labelFor(QStringLiteral("ops")),
            std::optional<QString>(QStringLiteral("Operations")));
        _f->net.api.onJson("GET", "/dashboard/areas", 200,
            Json { { "areas",
                Json::array({ Json { { "key", "b" }, { "label", "B" }, { "order", 2 } },
                    Json { { "key", "a" }, { "label", "A" }, { "order", 1 } },
                    Json { { "key", "c" }, { "label", "" }, { "order", 0 } },
                    Json { { "key", "d" }, { "label", "D" }, { "order", "1" } } }) } });
        runTask(DashboardAreaRegistry::ensureLoaded(_f->net.client.get()));
        QCOMPARE(DashboardAreaRegistry::order(), QStringList({ "a", "b" }));
        QCOMPARE(DashboardAreaRegistry::labelFor(QStringLiteral("market")),
            std::optional<QString>(QStringLiteral("Market")));
        QCOMPARE(
            tile_ordering::widgetAreaLabel(QStringLiteral("vendor_health")), QStringLiteral("Vendor Health"));
        QCOMPARE(tile_ordering::widgetAreaLabel(QStringLiteral("__a")), QStringLiteral("A"));
        runTask(DashboardAreaRegistry::ensureLoaded(_f->net.client.get()));
        QCOMPARE(_f->net.api.count("GET", "/dashboard/areas"), 1);
    }

    void aBadAreasAnswerKeepsTheBuiltInList()
    {
        _f->net.api.onJson(
            "GET", "/dashboard/areas", 200, Json { { "areas", Json::array({ Json { { "key", "x" } } }) } });
        runTask(DashboardAreaRegistry::ensureLoaded(_f->net.client.get()));
        QVERIFY(!DashboardAreaRegistry::isLoaded());
        QCOMPARE(DashboardAreaRegistry::order().first(), QStringLiteral("money"));
        QVERIFY(std::any_of(_f->net.debugLines.begin(), _f->net.debugLines.end(), [](const QString& l) {
            return l.contains(QStringLiteral("Dashboard areas response had no well-formed entries"));
        }));
    }

    void tilesGroupAndOrder()
    {
        const QList<HomeWidget> tiles { tile("z", Json { { "areaKey", "zeta" } }),
            tile("s", Json { { "areaKey", "sales" } }), tile("n"),
            tile("a", Json { { "areaKey", "alpha" } }) };
        const auto groups = tile_ordering::groupByWidgetArea<HomeWidget>(
            tiles, [](const HomeWidget& w) -> const HomeWidget& { return w; });
        QStringList keys;
        for (const auto& [key, items] : groups)
            keys << key.value_or(QStringLiteral("-"));
        QCOMPARE(keys, QStringList({ "-", "sales", "alpha", "zeta" }));
        const QList<WidgetAreaSection> sections
            = tile_ordering::groupWidgetIndicesByArea({ -1, 0, 1, 4, 2 }, tiles);
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections.at(0).indices, QList<int>({ 2 }));
        QCOMPARE(
            tile_ordering::spliceBandOrder({ "a", "x", "b", "y", "c" }, { "a", "b", "c" }, { "c", "a", "b" }),
            QStringList({ "c", "x", "a", "y", "b" }));

        // Without a configuration: analytics first, then conversations.
        WidgetOrchestrator orchestrator(_f->net.client.get(), _f->storeSetup());
        tile_ordering::setModuleShapeLookup(
            [&orchestrator](const QString& module) { return orchestrator.getShapeIdForModule(module); });
        const QList<HomeWidget> unordered { tile("tasks_a"), tile("conversations_new"), tile("analytics_one"),
            tile("analytics_two") };
        QCOMPARE(idsOf(tile_ordering::orderHomeWidgetsForRender(unordered, *_vm)),
            QStringList({ "analytics_one", "conversations_new", "tasks_a", "analytics_two" }));
        // With one: hidden shapes go, tiles without a customization come last.
        serveConfig(Json::array({ customization("s.b", 0), customization("s.a", 1),
            customization("s.h", 2, true), customization("s.pin", 3, false, true) }));
        runTask(_vm->load());
        const QList<HomeWidget> shaped { tile("x"), tile("a", Json { { "shapeId", "s.a" } }),
            tile("h", Json { { "shapeId", "s.h" } }), tile("b", Json { { "shapeId", "s.b" } }) };
        QCOMPARE(
            idsOf(tile_ordering::orderHomeWidgetsForRender(shaped, *_vm)), QStringList({ "b", "a", "x" }));
        QVERIFY(!tile_ordering::shouldRenderHomeWidget(tile("e", Json { { "shapeId", "s.a" } }), *_vm));
        QVERIFY(tile_ordering::shouldRenderHomeWidget(tile("p", Json { { "shapeId", "s.pin" } }), *_vm));
    }

    void permissionsComeFromTheActingMembership()
    {
        const QList<HomeWidget> tiles { tile("tasks_overdue"), tile("inbox_queue"), tile("cash_position"),
            tile("analytics_engagement"), tile("Tasks_upper") };
        QCOMPARE(WidgetPermissionFilter::filter(tiles, nullptr).size(), 5);
        HomeContextBridge leader;
        leader.hasOwnWorkspace = true;
        QCOMPARE(WidgetPermissionFilter::filter(tiles, &leader).size(), 5);

        HomeContextBridge member;
        member.hasTeamMemberships = true;
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        member.currentMembership = membership;
        member.permissions
            = std::make_shared<const TeamMemberPermissions>(permissionsWith({ "analytics_access" }));
        QCOMPARE(idsOf(WidgetPermissionFilter::filter(tiles, &member)),
            QStringList({ "inbox_queue", "cash_position", "analytics_engagement" }));
        // A leader of their own workspace acting for another team gets that team's rights only.
        member.hasOwnWorkspace = true;
        QCOMPARE(idsOf(WidgetPermissionFilter::filter(tiles, &member)),
            QStringList({ "inbox_queue", "cash_position", "analytics_engagement" }));
        QVERIFY(!member.hasPermission(QStringLiteral("task_view")));
        QVERIFY(!member.hasPermission(QStringLiteral("no_such_key")));
        member.permissions.reset();
        QCOMPARE(idsOf(WidgetPermissionFilter::filter(tiles, &member)),
            QStringList({ "inbox_queue", "cash_position" }));

        HomeContextBridge rebuilt = member;
        QVERIFY(!rebuilt.updateShouldNotify(member));
        member.permissions = std::make_shared<const TeamMemberPermissions>(permissionsWith({}));
        rebuilt.permissions = std::make_shared<const TeamMemberPermissions>(permissionsWith({}));
        QVERIFY(rebuilt.updateShouldNotify(member));
    }
};

VESK_TEST_MAIN(TstDashboardLayout)
#include "tst_dashboard_layout.moc"
