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

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QTest>
#include <QToolTip>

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

    // Hovering the progress ring (or its "% there") tells why the projection
    // is what it is, the menu button names itself; elsewhere on the row, or on
    // a goal without a rationale, nothing is shown.
    void theRingOfAGoalRowExplainsItsProjection()
    {
        f.host.onJson("GET", "/goals", 200,
            PlanningFixture::page(
                { PlanningFixture::goal("g1", "Grow orders", "off_pace",
                      { { "projectedAttainment", 0.45 },
                          { "attainmentRationale", "Orders dipped after the price change." } }),
                    PlanningFixture::goal("g2", "Keep waste down", "on_pace",
                        { { "projectedAttainment", 0.9 }, { "attainmentRationale", "  " } }),
                    PlanningFixture::goal("g3", "Open a second shop", "active") },
                1, 1, { { "statusCounts", { { "onPace", 1 }, { "offPace", 1 }, { "active", 1 } } } }));
        GoalsPage page(f.services());
        page.resize(1100, 800);
        page.show();
        QTRY_COMPARE(page.viewModel()->state().goals.size(), 3);
        const QList<Goal> goals = page.viewModel()->state().goals;
        const goal_row::Zones first = goal_row::zones(page.rowRect(0), goals.at(0), &page);
        QVERIFY(!first.ring.isEmpty());
        QVERIFY(!first.ring.intersects(first.strategize));
        QCOMPARE(
            page.toolTipAt(first.ring.center()), QStringLiteral("Orders dipped after the price change."));
        QCOMPARE(page.toolTipAt(QPoint(first.ring.right() - 2, first.ring.center().y())),
            QStringLiteral("Orders dipped after the price change."));
        QCOMPARE(page.toolTipAt(first.strategize.center()), std::nullopt);
        QCOMPARE(page.toolTipAt(first.menu.center()), QStringLiteral("Goal actions"));
        QCOMPARE(page.toolTipAt(page.rowRect(0).topLeft() + QPoint(40, 20)), std::nullopt);

        // The hover itself, as the viewport gets it.
        QWidget* viewport = page.list()->listView()->viewport();
        QHelpEvent hover(QEvent::ToolTip, first.ring.center(), viewport->mapToGlobal(first.ring.center()));
        QApplication::sendEvent(viewport, &hover);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Orders dipped after the price change."));
        QHelpEvent away(
            QEvent::ToolTip, first.strategize.center(), viewport->mapToGlobal(first.strategize.center()));
        QApplication::sendEvent(viewport, &away);
        QTRY_VERIFY(QToolTip::text().isEmpty());

        const goal_row::Zones blank = goal_row::zones(page.rowRect(1), goals.at(1), &page);
        QCOMPARE(page.toolTipAt(blank.ring.center()), std::nullopt);
        // No projection: no ring to hover.
        QVERIFY(goal_row::zones(page.rowRect(2), goals.at(2), &page).ring.isEmpty());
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
