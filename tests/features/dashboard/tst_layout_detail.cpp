#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/dashboard_service.h"
#include "features/dashboard/layout_detail_page.h"
#include "features/dashboard/layout_detail_view_model.h"
#include "features/dashboard/layout_tile_view.h"
#include "task_runner.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

Json section(
    const char* module, const char* shape, const char* size = "medium", const Json& data = Json::object())
{
    return Json { { "module", module }, { "shapeId", shape }, { "title", std::string("Title ") + shape },
        { "size", size }, { "data", data } };
}

LayoutSnapshot layoutOf(const Json& modules, const char* id = "ops")
{
    return LayoutSnapshot::fromJson(Json { { "layoutId", id }, { "modules", modules } });
}

DashboardModuleUpdate updateFor(const char* shape, const char* hash, const Json& data, bool fromCache = false)
{
    DashboardModuleUpdate update;
    update.module = QStringLiteral("m");
    update.shapeId = QString::fromLatin1(shape);
    update.hash = QString::fromLatin1(hash);
    update.data = data;
    update.fromCache = fromCache;
    return update;
}

// Answers the view model's calls from plain values the test changes.
struct FakeLayoutBackend {
    QList<std::optional<LayoutSnapshot>> layouts; // taken in turn; none fails, the last repeats
    int layoutCalls = 0;
    std::optional<FreshnessStamps> stamps;
    int freshnessCalls = 0;
    DashboardSseClient::UpdateSink sink;
    QStringList streamedModules;
    int streams = 0;
    QStringList seenAreas;

    LayoutDetailServices services()
    {
        LayoutDetailServices s;
        s.getLayout = [this](QString, std::optional<QString>) -> QCoro::Task<LayoutSnapshot> {
            const std::optional<LayoutSnapshot> next
                = layouts.value(std::min<int>(layoutCalls, layouts.size() - 1));
            ++layoutCalls;
            if (!next)
                throw LayoutLoadError(QStringLiteral("Layout x returned 500"));
            co_return *next;
        };
        s.getFreshness = [this]() -> QCoro::Task<std::optional<FreshnessStamps>> {
            ++freshnessCalls;
            std::optional<FreshnessStamps> answer = stamps; // a copy: the test changes its own
            co_return answer;
        };
        s.streamModules = [this](std::optional<QString>, QStringList modules,
                              DashboardSseClient::UpdateSink onUpdate) -> QCoro::Task<> {
            ++streams;
            streamedModules = modules;
            sink = std::move(onUpdate);
            co_return;
        };
        s.markAreaSeen = [this](const QString& area) { seenAreas << area; };
        s.beaconIntervalMs = 3'600'000;
        return s;
    }
};

QString dataOf(const LayoutDetailViewModel& vm, int index)
{
    return json::printed(vm.state().layout()->sections.at(index).data);
}

} // namespace

class TstLayoutDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheLayoutAnswer()
    {
        const LayoutSnapshot snapshot = LayoutSnapshot::fromJson(Json { { "layoutId", "area.money" },
            { "subject", { { "id", "s1" }, { "name", "North farm" } } },
            { "intro", { { "title", "Money" }, { "body", "Where it goes" }, { "prefix", nullptr } } },
            { "modules",
                Json::array({ 7, section("cash", "money.cash", "large"), section("", "money.note") }) } });
        QCOMPARE(snapshot.subjectName, std::optional<QString>(QStringLiteral("North farm")));
        QCOMPARE(snapshot.sections.size(), 2);
        QCOMPARE(snapshot.intro->body, QStringLiteral("Where it goes"));
        QVERIFY(!snapshot.intro->prefix);
        QCOMPARE(snapshot.watchedModules(), QStringList { QStringLiteral("cash") });
        // A section without size is medium; a subject that is not a map gives none.
        const LayoutSnapshot bare = LayoutSnapshot::fromJson(
            Json { { "subject", "s" }, { "modules", Json::array({ Json { { "shapeId", "a" } } }) } });
        QCOMPARE(bare.sections.at(0).size, QStringLiteral("medium"));
        QVERIFY(!bare.subjectId);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, LayoutSnapshot::fromJson(Json { { "layoutId", 5 } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            LayoutSnapshot::fromJson(Json { { "modules", Json::array({ Json { { "title", true } } }) } }));
    }

    void getLayoutEncodesTheIdAndRefusesOtherAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("object") << 200 << QByteArray(R"({"layoutId":"a/b","modules":[]})") << true;
        QTest::newRow("no content") << 204 << QByteArray() << false;
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << false;
        QTest::newRow("html") << 200 << QByteArray("<html></html>") << false;
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << false;
    }
    void getLayoutEncodesTheIdAndRefusesOtherAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        DashboardFixture f;
        QVERIFY(f.start());
        f.net.api.onReply("GET", "/dashboard/layout/*",
            body.isEmpty() ? FakeReply::empty(status) : FakeReply::text(status, body, "application/json"));
        DashboardService service(f.net.client.get());
        bool failed = false;
        try {
            runTask(service.getLayout(QStringLiteral("a/b?c"), QStringLiteral("s 1&x")));
        } catch (const std::exception&) {
            failed = true;
        }
        QCOMPARE(failed, !ok);
        const FakeRequest request = f.net.api.lastRequest();
        QVERIFY(request.rawPath.endsWith("/dashboard/layout/a%2Fb%3Fc"));
        QCOMPARE(request.queryValue(QStringLiteral("subjectId")), QStringLiteral("s 1&x"));
    }

    void loadsStartsLiveAndMarksTheArea()
    {
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(
            Json::array({ section("cash", "money.cash"), section("bank", "money.bank") }), "area.money") };
        LayoutDetailViewModel vm(
            QStringLiteral("area.money"), std::nullopt, QStringLiteral("Money"), backend.services());
        QCOMPARE(vm.title(), QStringLiteral("Money"));
        vm.load();
        QVERIFY(fakeWaitFor([&] { return !vm.state().loading(); }));
        QVERIFY(vm.state().live);
        QCOMPARE(backend.streamedModules, (QStringList { QStringLiteral("bank"), QStringLiteral("cash") }));
        QCOMPARE(backend.seenAreas, QStringList { QStringLiteral("money") });
        vm.load();
        QVERIFY(fakeWaitFor([&] { return backend.seenAreas.size() == 2; }));
    }

    void theAssistantIsToldEverySectionAndTheSubject()
    {
        FakeLayoutBackend backend;
        const Json rows
            = Json { { "previewItems", Json::array({ Json { { "id", "a" } }, Json { { "id", "b" } } }) } };
        backend.layouts = { layoutOf(
            Json::array({ section("cash", "money.cash", "large", rows), section("bank", "money.bank") }),
            "area.money") };
        LayoutDetailViewModel vm(
            QStringLiteral("area.money"), QStringLiteral("s1"), std::nullopt, backend.services());
        QVERIFY(!vm.screenSnapshot()); // nothing shown yet
        vm.load();
        QVERIFY(fakeWaitFor([&] { return !vm.state().loading(); }));
        const std::optional<ScreenSnapshot> snapshot = vm.screenSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->source, QStringLiteral("layout.area.money"));
        QCOMPARE(snapshot->targetEntityId, QStringLiteral("s1"));
        QVERIFY(snapshot->capturedAt.endsWith(u'Z'));
        QCOMPARE(snapshot->modules.size(), 2);
        QCOMPARE(snapshot->modules.at(0).moduleId, QStringLiteral("cash"));
        QCOMPARE(snapshot->modules.at(0).title, QStringLiteral("Title money.cash"));
        QCOMPARE(snapshot->modules.at(0).itemCount, qint64(2));
        QVERIFY(snapshot->modules.at(0).envelope == rows);
        QCOMPARE(snapshot->modules.at(1).itemCount, qint64(0));
    }

    void sectionsWithoutModulesStartNothing()
    {
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("", "a"), section("", "b") })) };
        LayoutDetailViewModel vm(QStringLiteral("ops"), std::nullopt, std::nullopt, backend.services());
        vm.load();
        QVERIFY(fakeWaitFor([&] { return !vm.state().loading(); }));
        QCOMPARE(vm.state().layout()->sections.size(), 2);
        QVERIFY(!vm.state().live);
        QCOMPARE(backend.streams, 0);
        QCOMPARE(backend.freshnessCalls, 0);
        QCOMPARE(vm.title(), QStringLiteral("Details"));
    }

    void liveUpdatesPatchTheirSectionOnce()
    {
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("m", "a"), section("m", "b") })) };
        LayoutDetailViewModel vm(QStringLiteral("ops"), std::nullopt, std::nullopt, backend.services());
        vm.load();
        QVERIFY(fakeWaitFor([&] { return bool(backend.sink); }));
        QVERIFY(backend.sink(updateFor("b", "h1", Json { { "n", 1 } })));
        QCOMPARE(dataOf(vm, 1), QStringLiteral(R"({"n":1})"));
        QCOMPARE(vm.state().layout()->sections.at(1).title, QStringLiteral("Title b"));
        // The same hash again, a cached update and an unknown shape change nothing.
        backend.sink(updateFor("b", "h1", Json { { "n", 2 } }));
        backend.sink(updateFor("b", "h9", Json { { "n", 3 } }, true));
        backend.sink(updateFor("zzz", "h2", Json { { "n", 4 } }));
        QCOMPARE(dataOf(vm, 1), QStringLiteral(R"({"n":1})"));
        QCOMPARE(dataOf(vm, 0), QStringLiteral("{}"));
        // Without a hash every update applies.
        backend.sink(updateFor("a", "", Json { { "n", 5 } }));
        backend.sink(updateFor("a", "", Json { { "n", 6 } }));
        QCOMPARE(dataOf(vm, 0), QStringLiteral(R"({"n":6})"));
    }

    void theBeaconSetsABaselineThenReloadsOnAGrownStamp_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("watched module") << "m" << true;
        QTest::newRow("wildcard") << "*" << true;
        QTest::newRow("module not shown") << "other" << false;
    }
    void theBeaconSetsABaselineThenReloadsOnAGrownStamp()
    {
        QFETCH(QString, key);
        QFETCH(bool, reloads);
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("m", "a") })),
            layoutOf(Json::array({ section("m", "a"), section("m", "new") })) };
        backend.stamps = FreshnessStamps { { QStringLiteral("m"), 5 }, { QStringLiteral("*"), 1 },
            { QStringLiteral("other"), 1 } };
        LayoutDetailViewModel vm(QStringLiteral("ops"), std::nullopt, std::nullopt, backend.services());
        vm.load();
        // The check at the start of the live period only sets the baseline.
        QVERIFY(fakeWaitFor([&] { return backend.freshnessCalls == 1; }));
        runTask(vm.checkBeacon());
        QCOMPARE(backend.layoutCalls, 1);
        for (auto& [k, stamp] : *backend.stamps) {
            if (k == key)
                stamp += 10;
        }
        runTask(vm.checkBeacon());
        QCOMPARE(backend.layoutCalls, reloads ? 2 : 1);
        QCOMPARE(vm.state().layout()->sections.size(), reloads ? 2 : 1);
        QVERIFY(!vm.state().loading());
    }

    void aSilentReloadForgetsHashesAndAFailedOneKeepsTheLayout()
    {
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("m", "a") })),
            layoutOf(Json::array({ section("m", "a") })), std::nullopt };
        backend.stamps = FreshnessStamps { { QStringLiteral("m"), 1 } };
        LayoutDetailViewModel vm(QStringLiteral("ops"), std::nullopt, std::nullopt, backend.services());
        vm.load();
        QVERIFY(fakeWaitFor([&] { return backend.freshnessCalls == 1 && bool(backend.sink); }));
        backend.sink(updateFor("a", "h1", Json { { "n", 1 } }));
        backend.stamps = FreshnessStamps { { QStringLiteral("m"), 2 } };
        runTask(vm.checkBeacon());
        QCOMPARE(backend.layoutCalls, 2);
        QCOMPARE(dataOf(vm, 0), QStringLiteral("{}"));
        backend.sink(updateFor("a", "h1", Json { { "n", 1 } }));
        QCOMPARE(dataOf(vm, 0), QStringLiteral(R"({"n":1})"));
        // The next reload fails: logged, the shown layout stays.
        backend.stamps = FreshnessStamps { { QStringLiteral("m"), 3 } };
        runTask(vm.checkBeacon());
        QCOMPARE(backend.layoutCalls, 3);
        QCOMPARE(dataOf(vm, 0), QStringLiteral(R"({"n":1})"));
        QVERIFY(!vm.state().error());
    }

    void aFailedLoadShowsTheErrorAndALaterLoadDropsOlderResults()
    {
        FakeLayoutBackend backend;
        backend.layouts = { std::nullopt, layoutOf(Json::array({ section("m", "a") })) };
        LayoutDetailViewModel vm(QStringLiteral("ops"), std::nullopt, std::nullopt, backend.services());
        vm.load();
        QVERIFY(fakeWaitFor([&] { return !vm.state().loading(); }));
        QCOMPARE(vm.state().error(), std::optional<QString>(LayoutDetailViewModel::errorText()));
        QVERIFY(!vm.state().live);
        vm.load();
        QVERIFY(fakeWaitFor([&] { return !vm.state().loading(); }));
        QVERIFY(!vm.state().error());
        // An update for the first live period's generation is dropped after a new target.
        QVERIFY(fakeWaitFor([&] { return bool(backend.sink); }));
        const DashboardSseClient::UpdateSink old = backend.sink;
        vm.setTarget(QStringLiteral("other"), std::nullopt);
        QVERIFY(!old(updateFor("a", "h5", Json { { "n", 9 } })));
    }

    void thePageLaysSectionsOutByWidthAndSize_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("large and medium, wide") << QStringList { "large", "medium" } << 1280 << 2;
        QTest::newRow("only large, wide") << QStringList { "large", "large" } << 1280 << 1;
        QTest::newRow("none large, wide") << QStringList { "small", "medium" } << 1280 << 1;
        QTest::newRow("large and medium, narrow") << QStringList { "large", "medium" } << 700 << 1;
    }
    void thePageLaysSectionsOutByWidthAndSize()
    {
        QFETCH(QStringList, sizes);
        QFETCH(int, width);
        QFETCH(int, columns);
        Json modules = Json::array();
        for (int i = 0; i < sizes.size(); ++i)
            modules.push_back(
                section("", ("s" + std::to_string(i)).c_str(), sizes.at(i).toLatin1().constData()));
        const LayoutSnapshot layout = layoutOf(modules);
        QCOMPARE(LayoutDetailViewModel::usesTwoColumns(layout, width) ? 2 : 1, columns);
    }

    void thePageShowsTilesMessagesAndOpensDrillRoutes()
    {
        FakeLayoutBackend backend;
        const Json drill { { "drillTarget", { { "layoutId", "deeper/1" } } } };
        backend.layouts = { layoutOf(Json::array({ section("", "a", "large", drill), section("", "b") })) };
        LayoutDetailServices services = backend.services();
        QStringList opened;
        services.openLink = [&opened](const QString& location) {
            opened << location;
            return true;
        };
        services.routeMatcher = [](const QString&) -> std::optional<QString> { return std::nullopt; };
        LayoutDetailPage page(QStringLiteral("ops"), std::nullopt, QStringLiteral("Ops"), services);
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.tiles().size() == 2; }));
        // A large and a medium section on a wide body: the 3:2 pair of columns.
        QVERIFY(fakeWaitFor([&] { return page.columnCount() == 2; }));
        page.resize(700, 800);
        QVERIFY(fakeWaitFor([&] { return page.columnCount() == 1; }));
        // Below 840 px every tile is large.
        QCOMPARE(page.tiles().at(1)->inputs().size, WidgetTileSize::large);
        page.resize(1280, 800);
        QVERIFY(fakeWaitFor([&] { return page.columnCount() == 2; }));
        QCOMPARE(page.tiles().at(1)->inputs().size, WidgetTileSize::medium);
        QVERIFY(page.tiles().at(0)->isTappable());
        QVERIFY(!page.tiles().at(1)->isTappable());
        QVERIFY(page.activateTile(0));
        QCOMPARE(opened, QStringList { QStringLiteral("/insight/deeper%2F1?title=Title+a") });
        QVERIFY(!page.activateTile(1));
        QCOMPARE(page.tiles().at(0)->inputs().maxItems, std::optional<int>(50));
        QVERIFY(!page.tiles().at(0)->inputs().widget.isDismissible);

        // No sections: the empty message, without "Try again".
        backend.layouts = { layoutOf(Json::array()) };
        backend.layoutCalls = 0;
        page.viewModel()->load();
        QVERIFY(fakeWaitFor([&] { return !page.viewModel()->state().loading(); }));
        QCOMPARE(page.messageTitle()->text(), QStringLiteral("Nothing to show here yet"));
        QVERIFY(page.retryButton()->isHidden());
        QVERIFY(page.tiles().isEmpty());
    }

    // Each card that leads somewhere is a Tab stop in the sections' order,
    // with the ring: Enter on a tappable tile opens it; on a tile whose
    // footer lists the rest, End reaches the footer and Enter shows all the
    // rows, the keyboard staying on the tile made anew.
    void theCardsAreReachedAndUsedByKey()
    {
        Json rows = Json::array();
        for (int i = 0; i < 60; ++i)
            rows.push_back(
                Json { { "id", "r" + std::to_string(i) }, { "title", "Row " + std::to_string(i) } });
        const Json drill { { "drillTarget", { { "layoutId", "deeper/1" } } } };
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("", "a", "large", drill),
            section("", "b", "large", Json { { "previewItems", rows } }), section("", "c"),
            section("", "d", "large", Json { { "drillTarget", { { "layoutId", "deeper/2" } } } }) })) };
        LayoutDetailServices services = backend.services();
        QStringList opened;
        services.openLink = [&opened](const QString& location) {
            opened << location;
            return true;
        };
        services.routeMatcher = [](const QString&) -> std::optional<QString> { return std::nullopt; };
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* page
            = new LayoutDetailPage(QStringLiteral("ops"), std::nullopt, QStringLiteral("Ops"), services);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(page, 1);
        window.resize(1280, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(fakeWaitFor([&] { return page->tiles().size() == 4 && page->tiles().at(1)->isVisible(); }));
        before->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> stops;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == before)
                break;
            stops << now;
        }
        // The tile leading nowhere with all its rows shown is no stop.
        const QList<LayoutTileView*> tiles = page->tiles();
        QVERIFY(stops.contains(tiles.at(0)));
        QCOMPARE(stops.indexOf(tiles.at(1)), stops.indexOf(tiles.at(0)) + 1);
        QVERIFY(!stops.contains(tiles.at(2)));
        QCOMPARE(stops.indexOf(tiles.at(3)), stops.indexOf(tiles.at(1)) + 1);
        tiles.at(0)->setFocus(Qt::TabFocusReason);
        QVERIFY(tiles.at(0)->showsFocusRing());
        QTest::keyClick(tiles.at(0), Qt::Key_Return);
        QCOMPARE(opened, QStringList { QStringLiteral("/insight/deeper%2F1?title=Title+a") });
        QTest::keyClick(tiles.at(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tiles.at(1));
        QVERIFY(tiles.at(1)->showsFocusRing());
        QTest::keyClick(tiles.at(1), Qt::Key_End);
        QCOMPARE(tiles.at(1)->places().at(tiles.at(1)->focusedPlace()).hit.kind, WidgetTileHit::Kind::footer);
        QTest::keyClick(tiles.at(1), Qt::Key_Return);
        QVERIFY(fakeWaitFor([&] { return page->tiles().at(1)->tileLayout().shownRows().size() == 60; }));
        QTRY_COMPARE(QApplication::focusWidget(), page->tiles().at(3));
        QVERIFY(page->tiles().at(3)->showsFocusRing());
    }

    // A page's tiles show the suggestions it can follow, and a click on one
    // opens it; one that leads back to this page, to no page, or to a page
    // the acting member may not open (a member acting for a leader without
    // the tasks right) is not shown.
    void aSuggestionOnTheDetailPageOpensItsRoute_data()
    {
        QTest::addColumn<bool>("mayViewTasks");
        QTest::newRow("the owner") << true;
        QTest::newRow("a member without the tasks right") << false;
    }
    void aSuggestionOnTheDetailPageOpensItsRoute()
    {
        QFETCH(bool, mayViewTasks);
        const Json data { { "previewItems",
                              Json::array({ Json { { "id", "r1" }, { "title", "Storage" } } }) },
            { "previewRemainder", 2 },
            { "suggestedActions",
                Json::array({ Json { { "title", "Take a look" }, { "route", "/tasks" } },
                    Json { { "title", "Here again" }, { "route", "/insight/cloud.detail" } },
                    Json { { "title", "Nowhere" }, { "route", "/no-such-page" } } }) } };
        FakeLayoutBackend backend;
        backend.layouts
            = { layoutOf(Json::array({ section("cloud_spend", "a", "large", data) }), "cloud.detail") };
        LayoutDetailServices services = backend.services();
        QStringList opened;
        services.openLink = [&opened](const QString& location) {
            opened << location;
            return true;
        };
        services.routeMatcher = [](const QString& location) -> std::optional<QString> {
            if (location.startsWith(u"/tasks"))
                return QStringLiteral("/tasks");
            if (location.startsWith(u"/insight/"))
                return QStringLiteral("/insight/:layoutId");
            return std::nullopt;
        };
        QStringList asked;
        services.hasPermission = [&asked, mayViewTasks](const QString& key) {
            asked << key;
            return key != u"task_view" || mayViewTasks;
        };
        LayoutDetailPage page(
            QStringLiteral("cloud.detail"), std::nullopt, QStringLiteral("Cloud Spend"), services);
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.tiles().size() == 1 && page.tiles().at(0)->width() > 0; }));
        LayoutTileView* tile = page.tiles().at(0);
        const QList<SuggestedAction>& shown = tile->tileLayout().suggestions();
        QVERIFY(asked.contains(QStringLiteral("task_view")));
        if (!mayViewTasks) {
            QVERIFY(shown.isEmpty());
            for (const WidgetTileFocusTarget& place : tile->places())
                QVERIFY(place.hit.kind != WidgetTileHit::Kind::suggestion);
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, QStringLiteral("Take a look"));
        // Nothing to open and no more rows held: no footer either.
        QVERIFY(!tile->isTappable());
        bool clicked = false;
        for (const WidgetTileFocusTarget& place : tile->places()) {
            QVERIFY(place.hit.kind != WidgetTileHit::Kind::footer);
            if (place.hit.kind == WidgetTileHit::Kind::suggestion) {
                QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, place.rect.center().toPoint());
                clicked = true;
            }
        }
        QVERIFY(clicked);
        QCOMPARE(opened, QStringList { QStringLiteral("/tasks") });
    }

    void theFailureRetriesIntoTheTiles()
    {
        FakeLayoutBackend backend;
        backend.layouts = { std::nullopt, layoutOf(Json::array({ section("", "a") })) };
        LayoutDetailPage page(QStringLiteral("ops"), std::nullopt, QStringLiteral("Ops"), backend.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().error().has_value(); }));
        QCOMPARE(page.messageTitle()->text(), LayoutDetailViewModel::errorText());
        QVERIFY(page.retryButton()->isVisible());
        Q_EMIT page.retryButton()->activated();
        QVERIFY(fakeWaitFor([&] { return page.tiles().size() == 1; }));
        QCOMPARE(backend.layoutCalls, 2);
        QVERIFY(fakeWaitFor([&] { return page.tiles().at(0)->isVisible(); }));
        QVERIFY(!page.messageTitle());
    }

    void aTileLeadingBackToThisPageIsNotFollowed_data()
    {
        QTest::addColumn<QString>("drillLayout");
        QTest::addColumn<QString>("drillSubject");
        QTest::addColumn<QString>("pageSubject");
        QTest::addColumn<bool>("follows");
        QTest::newRow("this layout") << "ops/1"
                                     << ""
                                     << "" << false;
        QTest::newRow("this layout and subject") << "ops/1"
                                                 << "s 1"
                                                 << "s 1" << false;
        QTest::newRow("this layout, another subject") << "ops/1"
                                                      << "s 2"
                                                      << "s 1" << true;
        QTest::newRow("another layout") << "ops/2"
                                        << ""
                                        << "" << true;
    }
    void aTileLeadingBackToThisPageIsNotFollowed()
    {
        QFETCH(QString, drillLayout);
        QFETCH(QString, drillSubject);
        QFETCH(QString, pageSubject);
        QFETCH(bool, follows);
        Json rows = Json::array();
        for (int i = 0; i < 60; ++i)
            rows.push_back(
                Json { { "id", "r" + std::to_string(i) }, { "title", "Row " + std::to_string(i) } });
        Json data { { "previewItems", rows }, { "previewRemainder", 5 },
            { "drillTarget", { { "layoutId", drillLayout.toStdString() } } } };
        if (!drillSubject.isEmpty())
            data["subject"] = Json { { "id", drillSubject.toStdString() } };
        FakeLayoutBackend backend;
        backend.layouts = { layoutOf(Json::array({ section("", "a", "large", data) }), "ops/1") };
        LayoutDetailServices services = backend.services();
        QStringList opened;
        services.openLink = [&opened](const QString& location) {
            opened << location;
            return true;
        };
        services.routeMatcher = [](const QString&) -> std::optional<QString> { return std::nullopt; };
        LayoutDetailPage page(QStringLiteral("ops/1"),
            pageSubject.isEmpty() ? std::nullopt : std::optional<QString>(pageSubject), QStringLiteral("Ops"),
            services);
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.tiles().size() == 1; }));
        // A tap that would open this very page again opens nothing.
        QCOMPARE(page.tiles().at(0)->isTappable(), follows);
        QCOMPARE(page.activateTile(0), follows);
        QCOMPARE(opened.size(), follows ? 1 : 0);
        opened.clear();
        // Its "and N more" is tapped where the tile is drawn.
        const auto tapFooter = [&page] {
            if (!fakeWaitFor([&] { return page.tiles().at(0)->width() > 0; }))
                return false;
            LayoutTileView* tile = page.tiles().at(0);
            const WidgetTileLayout& layout = tile->tileLayout();
            for (int y = 0; y < layout.height(); ++y) {
                const QPoint at(layout.width() / 2, y);
                if (layout.hitTest(QPointF(at)).kind == WidgetTileHit::Kind::footer) {
                    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, at);
                    return true;
                }
            }
            return false;
        };
        QCOMPARE(page.tiles().at(0)->tileLayout().shownRows().size(), 50);
        if (follows) {
            // Another page to go to: the footer opens it, like the tile.
            QVERIFY(tapFooter());
            QCOMPARE(opened.size(), 1);
            return;
        }
        // Nowhere else to go: the footer lists the rest of the rows the tile holds.
        QVERIFY(page.tiles().at(0)->inputs().has(TileFlag::footerOpens));
        QVERIFY(tapFooter());
        QVERIFY(fakeWaitFor([&] { return page.tiles().at(0)->tileLayout().shownRows().size() == 60; }));
        QVERIFY(opened.isEmpty());
        // Only the server's five are left: the footer, leading nowhere, is gone.
        QVERIFY(!page.tiles().at(0)->inputs().has(TileFlag::footerOpens));
        QVERIFY(!tapFooter());
        QVERIFY(!page.activateFooter(0));
        QVERIFY(opened.isEmpty());
    }
};

QTEST_MAIN(TstLayoutDetail)
#include "tst_layout_detail.moc"
