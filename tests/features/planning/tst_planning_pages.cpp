#include "features/planning/goals_page.h"
#include "features/planning/goals_view_model.h"
#include "features/planning/planning_rows.h"
#include "features/planning/strategies_page.h"
#include "features/planning/strategies_view_model.h"
#include "planning_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"

#include <QListView>
#include <QTest>

// The goals and strategies pages bound to their view models: the deck and
// controls, the row's tap areas, the filter and the no-match line.
class TstPlanningPages : public QObject {
    Q_OBJECT

    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void goalRowsOpenTheirActionsFromTheirTapAreas()
    {
        f.host.onJson("GET", "/goals", 200,
            PlanningFixture::page(
                { PlanningFixture::goal("g1", "Grow orders", "on_pace",
                    { { "projectedAttainment", 0.5 }, { "anchorSubjectName", "Olivia" } }) },
                1, 1, { { "statusCounts", { { "pending", 0 }, { "active", 0 }, { "onPace", 1 } } } }));
        GoalsPage page(f.services());
        page.resize(1100, 800);
        page.show();
        QVERIFY(!page.deck());
        QTRY_COMPARE(page.viewModel()->state().goals.size(), 1);
        QVERIFY(page.deck() && page.deck()->isVisible());
        QVERIFY(!page.noMatchLabel()->isVisible());

        const QRect rect = page.rowRect(0);
        const goal_row::Zones zones = goal_row::zones(rect, page.viewModel()->state().goals.first(), &page);
        QWidget* viewport = page.list()->listView()->viewport();
        QVERIFY(viewport->rect().contains(zones.analyze.center()));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, zones.analyze.center());
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(f.opened.first().startsWith(QStringLiteral("/conversation/new?query=")));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, zones.strategize.center());
        QTRY_COMPARE(f.sessionHints, QStringList { QStringLiteral("new") });
        // The rest of the card takes no tap.
        f.opened.clear();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.top() + 30));
        QVERIFY(f.opened.isEmpty());

        page.viewModel()->setSearch(QStringLiteral("nothing like it"));
        QVERIFY(page.noMatchLabel()->isVisible());
        QVERIFY(page.deck()->isVisible());
    }

    void strategiesFilterGoesToTheServerAndTheControlsStay()
    {
        f.host.on("GET", "/strategies", [](const FakeRequest& request, FakeResponder& responder) {
            if (request.query.hasQueryItem(QStringLiteral("status")))
                responder.json(200, PlanningFixture::page({}, 1, 1));
            else
                responder.json(
                    200, PlanningFixture::page({ PlanningFixture::strategy("s1", "Upsell") }, 1, 1));
        });
        StrategiesPage page(std::nullopt, f.services());
        page.resize(1100, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().anyLoaded);
        QVERIFY(page.controls()->isVisible());
        QCOMPARE(page.controls()->filterPills().size(), 1);
        page.controls()->chooseFilter(0, 3); // "Paused"
        QCOMPARE(page.viewModel()->listKey(), QStringLiteral("status=PAUSED"));
        QTRY_COMPARE(f.host.count("GET", "/strategies"), 2);
        QTRY_VERIFY(!page.viewModel()->state().anyLoaded);
        QVERIFY(page.controls()->isVisible()); // kept while the filter is set
        QCOMPARE(f.host.lastRequest().query.queryItemValue("status"), QStringLiteral("PAUSED"));

        page.controls()->chooseFilter(0, 0); // "Everything"
        QTRY_VERIFY(page.viewModel()->state().anyLoaded);
        page.searchController()->setText(QStringLiteral("zzz"));
        QVERIFY(page.noMatchLabel()->isVisible());
        QVERIFY(!page.list()->isVisible());
        page.searchController()->clear();
        QVERIFY(page.list()->isVisible());
    }
};

VESK_TEST_MAIN(TstPlanningPages)
#include "tst_planning_pages.moc"
