#include "features/planning/checkin_library_page.h"
#include "features/planning/goal_library_page.h"
#include "features/planning/goals_page.h"
#include "features/planning/goals_view_model.h"
#include "features/planning/plan_detail_page.h"
#include "features/planning/plan_library_page.h"
#include "features/planning/planning_rows.h"
#include "features/planning/project_detail_page.h"
#include "features/planning/strategies_page.h"
#include "features/planning/strategies_view_model.h"
#include "features/planning/work_list_page.h"
#include "planning_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>

namespace {

// Left and right edge, in global coordinates, of what a bar or deck shows:
// its outermost card when it is framed, else the bar itself.
QPair<int, int> shownEdges(QWidget* bar)
{
    QWidget* outer = bar;
    for (ElegantCard* card : bar->findChildren<ElegantCard*>()) {
        if (card->isVisible() && (outer == bar || card->width() > outer->width()))
            outer = card;
    }
    const QPoint left = outer->mapToGlobal(QPoint(0, 0));
    return { left.x(), left.x() + outer->width() };
}

// The faces of `page` that show a failure, if any.
LoadFaces* failedFaces(QWidget* page)
{
    for (LoadFaces* faces : page->findChildren<LoadFaces*>()) {
        if (faces->phase() == LoadFaces::Phase::failed && faces->isVisibleTo(page))
            return faces;
    }
    return nullptr;
}

bool showsText(QWidget* root, const QString& text)
{
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

QPair<int, int> edgesOf(QWidget* widget, const QRect& rect)
{
    const QPoint left = widget->mapToGlobal(rect.topLeft());
    return { left.x(), left.x() + rect.width() };
}

} // namespace

// The goals and strategies pages bound to their view models: the deck and
// controls, the row's tap areas, the filter and the no-match line; the list
// pages' bars over their rows.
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
        // A deck joining a shown page is shown, and takes the page's form, on
        // later turns of the loop.
        QTRY_VERIFY(page.deck() && page.deck()->isVisible());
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
        // The noMatch line lies in the rows' band, 48 px inside the deck's card.
        QTRY_COMPARE(page.noMatchLabel()->mapToGlobal(QPoint()).x(), shownEdges(page.deck()).first + 48);
    }

    // Every list page's bar or deck and the rows under it share their left
    // and right edges, at each width class and when the band reaches its
    // greatest width.
    void barsAndRowsLineUp_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("width");
        for (const char* page : { "check-ins", "follow-up plans", "goals", "strategies" }) {
            for (int width : { 700, 1100, 1700 })
                QTest::addRow("%s at %d", page, width) << QString::fromLatin1(page) << width;
        }
    }
    void barsAndRowsLineUp()
    {
        QFETCH(QString, page);
        QFETCH(int, width);
        // Enough rows for each list to scroll: the scroll bar moves no row.
        Json routines = Json::array(), plans = Json::array();
        QList<Json> goals, strategies;
        for (int i = 0; i < 25; ++i) {
            const std::string id = std::to_string(i);
            routines.push_back(Json { { "id", "r" + id }, { "name", "Morning numbers" },
                { "status", "SCHEDULED" }, { "intervalMinutes", 120 } });
            plans.push_back(Json { { "id", "p" + id }, { "name", "Prospects" }, { "status", "ACTIVE" },
                { "steps", Json::array() } });
            goals << PlanningFixture::goal(QString::fromStdString("g" + id), QStringLiteral("Grow orders"));
            strategies << PlanningFixture::strategy(
                QString::fromStdString("s" + id), QStringLiteral("Upsell"));
        }
        f.host.onJson("GET", "/routines", 200, PlanningFixture::success(routines));
        f.host.onJson("GET", "/sequences", 200, PlanningFixture::success(plans));
        f.host.onJson("GET", "/goals", 200,
            PlanningFixture::page(goals, 1, 1, { { "statusCounts", { { "active", 25 } } } }));
        f.host.onJson("GET", "/strategies", 200, PlanningFixture::page(strategies, 1, 1));

        std::unique_ptr<QWidget> shown;
        std::function<QWidget*()> bar;
        std::function<QPair<int, int>()> row;
        const auto setupRow = [](SetupListPage* list) {
            return [list]() -> QPair<int, int> {
                QWidget* first = list->list()->rowWidget(0);
                return first ? edgesOf(first, first->rect()) : QPair<int, int> {};
            };
        };
        // A paged list's scroll bar stands in its right inset, so its rows
        // end where the bar above them ends at every width.
        const auto pagedRow = [](PaginatedListBase* list) {
            return [list]() -> QPair<int, int> {
                QListView* view = list->listView();
                if (view->model()->rowCount() == 0 || !view->verticalScrollBar()->isVisible())
                    return {};
                return edgesOf(
                    view->viewport(), list->bandRect(view->visualRect(view->model()->index(0, 0))));
            };
        };
        if (page == u"check-ins") {
            auto* p = new WorkListPage(WorkListKind::checkins, f.services());
            shown.reset(p);
            bar = [p] { return p->listPage()->findChild<ElegantListControls*>(); };
            row = setupRow(p->listPage());
        } else if (page == u"follow-up plans") {
            auto* p = new WorkListPage(WorkListKind::followUpPlans, f.services());
            shown.reset(p);
            bar = [p] { return p->listPage()->findChild<ElegantListControls*>(); };
            row = setupRow(p->listPage());
        } else if (page == u"goals") {
            auto* p = new GoalsPage(f.services());
            shown.reset(p);
            bar = [p]() -> QWidget* { return p->deck(); };
            row = pagedRow(p->list());
        } else {
            auto* p = new StrategiesPage(std::nullopt, f.services());
            shown.reset(p);
            bar = [p]() -> QWidget* { return p->controls(); };
            row = pagedRow(p->list());
        }
        shown->resize(width, 800);
        shown->show();
        QTRY_VERIFY(bar() && bar()->isVisible() && row() != (QPair<int, int>()));
        // On expanded windows the bar's band stands 48 px past the rows' on
        // each side; below, bar and rows share the list's width.
        const int outset = width >= 840 ? 48 : 0;
        QTRY_COMPARE(shownEdges(bar()), qMakePair(row().first - outset, row().second + outset));
        const QPair<int, int> edges = row();
        const int left = edges.first - shown->mapToGlobal(QPoint(0, 0)).x();
        QVERIFY2(left > 0 && left < width / 2, qPrintable(QString::number(left)));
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

    // The three library pages: every entry's card with its title and
    // summary, the library's own action at its end ("Add" with the
    // library's tooltip, "Added" for one already there, or "Use this goal"),
    // and a refresh that asks the server again.
    void libraryPagesShowTheirEntries_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("check-ins") << "check-ins"
                                   << "/routines/library"
                                   << "Add"
                                   << "Add to my check-ins";
        QTest::newRow("plans") << "plans"
                               << "/sequences/library"
                               << "Add"
                               << "Add to my follow-up plans";
        QTest::newRow("goals") << "goals"
                               << "/goals/library"
                               << "Use this goal" << QString();
    }
    void libraryPagesShowTheirEntries()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, action);
        QFETCH(QString, tooltip);
        f.host.onJson("GET", path, 200,
            PlanningFixture::success({ { "items",
                Json::array({ { { "tag", "morning" }, { "title", "Morning numbers" },
                                  { "summary", "Pull the overnight figures" }, { "category", "sales" } },
                    { { "tag", "weekly" }, { "title", "Weekly review" },
                        { "summary", "Look back on the week" }, { "category", "sales" },
                        { "imported", page != u"goals" } } }) } }));

        std::unique_ptr<QWidget> shown;
        std::function<QList<ElegantCard*>()> cards;
        std::function<void()> refresh;
        if (page == u"check-ins") {
            auto* library = new CheckinLibraryPage(f.services());
            shown.reset(library);
            cards = [library] { return library->scaffold()->cards(); };
            refresh = [library] { library->scaffold()->refresh(); };
        } else if (page == u"plans") {
            auto* library = new PlanLibraryPage(f.services());
            shown.reset(library);
            cards = [library] { return library->scaffold()->cards(); };
            refresh = [library] { library->scaffold()->refresh(); };
        } else {
            auto* library = new GoalLibraryPage(f.services());
            shown.reset(library);
            cards = [library] { return library->scaffold()->cards(); };
            refresh = [library] { library->scaffold()->refresh(); };
        }
        shown->resize(1000, 800);
        shown->show();
        QTRY_COMPARE(cards().size(), 2);
        QVERIFY(showsText(cards().at(0), QStringLiteral("Morning numbers")));
        QVERIFY(showsText(cards().at(0), QStringLiteral("Pull the overnight figures")));
        QVERIFY(showsText(cards().at(1), QStringLiteral("Look back on the week")));
        TextActionButton* first = nullptr;
        for (TextActionButton* button : cards().at(0)->findChildren<TextActionButton*>()) {
            if (button->text() == action)
                first = button;
        }
        QVERIFY(first);
        QCOMPARE(first->toolTip(), tooltip);
        if (page != u"goals") {
            const QList<ElegantToneChip*> chips = cards().at(1)->findChildren<ElegantToneChip*>();
            QVERIFY(std::any_of(
                chips.begin(), chips.end(), [](ElegantToneChip* chip) { return chip->text() == u"Added"; }));
        }
        QCOMPARE(f.host.count("GET", path), 1);
        refresh();
        QTRY_COMPARE(f.host.count("GET", path), 2);
    }

    // A page whose first load fails shows its failure with its own heading;
    // its retry asks again, and the answer shows in the page's content.
    void aFailedLoadRetriesIntoTheContent_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("heading");
        QTest::newRow("plan") << "plan"
                              << "/sequences/:id"
                              << "I couldn't load this plan";
        QTest::newRow("project") << "project"
                                 << "/projects/:id"
                                 << "I couldn't load this project";
        QTest::newRow("check-ins") << "check-ins"
                                   << "/routines"
                                   << "I couldn't load your check-ins";
    }
    void aFailedLoadRetriesIntoTheContent()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, heading);
        Json answer;
        if (page == u"plan")
            answer = PlanningFixture::success(Json { { "id", "p1" }, { "name", "Prospects" },
                { "status", "ACTIVE" }, { "steps", Json::array() } });
        else if (page == u"project")
            answer = PlanningFixture::success(Json { { "id", "p1" }, { "name", "Launch" } });
        else
            answer = PlanningFixture::success(Json::array({ Json { { "id", "r1" },
                { "name", "Morning numbers" }, { "status", "SCHEDULED" }, { "intervalMinutes", 120 } } }));
        f.host.onSequence("GET", path,
            { FakeReply::json(500, Json { { "status", "error" } }), FakeReply::json(200, answer) });
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, PlanningFixture::success(Json::array()));
        f.host.onJson("GET", "/projects/:id/members", 200, PlanningFixture::success(Json::array()));
        f.host.onJson(
            "GET", "/projects/:id/context", 200, PlanningFixture::success({ { "files", Json::array() } }));

        std::unique_ptr<QWidget> shown;
        std::function<bool()> contentShown;
        if (page == u"plan") {
            shown = std::make_unique<PlanDetailPage>(QStringLiteral("p1"), f.services());
        } else if (page == u"project") {
            shown = std::make_unique<ProjectDetailPage>(QStringLiteral("p1"), f.services());
        } else {
            auto* list = new WorkListPage(WorkListKind::checkins, f.services());
            shown.reset(list);
            contentShown = [list] {
                return list->listPage()->phase() == LoadFaces::Phase::content
                    && list->listPage()->list()->itemCount() == 1;
            };
        }
        if (!contentShown) {
            LoadFaces* faces = shown->findChild<LoadFaces*>();
            QVERIFY(faces);
            const QPointer<QWidget> content(faces->content());
            contentShown = [faces, content] {
                return content && faces->phase() == LoadFaces::Phase::content && content->isVisible();
            };
        }
        shown->resize(1000, 800);
        shown->show();
        QTRY_VERIFY(failedFaces(shown.get()));
        LoadFaces* failed = failedFaces(shown.get());
        QVERIFY(showsText(failed, heading));
        PrimaryButton* retry = failed->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(f.host.count("GET", path), 2);
        QTRY_VERIFY(contentShown());
        QVERIFY(!failedFaces(shown.get()));
    }
};

VESK_TEST_MAIN(TstPlanningPages)
#include "tst_planning_pages.moc"
