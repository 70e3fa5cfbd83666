#include "features/onboarding_goals/conditional_connect_page.h"
#include "features/onboarding_goals/goals_beat_page.h"
#include "features/onboarding_goals/strategize_page.h"
#include "features/onboarding_goals/subjects_page.h"
#include "features/onboarding_plan/connection_plan_page.h"
#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_sheets_page.h"
#include "features/onboarding_plan/review_plan_page.h"
#include "features/onboarding_plan/rules_plan_page.h"
#include "features/onboarding_plan/tracking_plan_page.h"
#include "features/onboarding_plan/watch_plan_page.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "plan_fixture.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_flow.h"
#include "shell/page_top_bar.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/onboarding/onboarding_progress_strip.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Back on a plan page, with the walk on its last beat: it opens the plan
// page before (never the walker, which would only open the last beat
// again), and each page's strip counts that page's own step.
namespace {

const QStringList kOrder { "intro", "connect", "research", "module-picker", "footprint", "subjects",
    "competitors", "important-dates", "achievement-proposal", "conditional-connect", "goal-proposal", "cards",
    "strategize", "connection-plan", "watch-plan", "tracking-plan", "rules-plan", "decisions-plan",
    "plan-sheets", "brand-kit", "team-invites", "review-plan" };

// The walk on its last beat, every beat before it answered; two research
// pieces count in place of the research beat.
Json lastBeatState()
{
    Json order = Json::array();
    for (const QString& beat : kOrder)
        order.push_back(json::toStd(beat));
    Json revisit = order;
    revisit.erase(revisit.end() - 1);
    return Json { { "currentSubstep",
                      { { "moduleId", "review-plan" }, { "substepId", "review" }, { "kind", "meta" } } },
        { "progress", { { "completed", 22 }, { "total", 23 } } }, { "beatOrder", order },
        { "revisitableBeats", revisit } };
}

class Marker : public QWidget { };

} // namespace

class TstPlanBack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backOpensThePlanPageBefore_data()
    {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::newRow("review plan") << "review-plan"
                                     << "/onboarding/team-invites"
                                     << "Step 23 of 23";
        QTest::newRow("plan sheets") << "plan-sheets"
                                     << "/onboarding/decisions-plan"
                                     << "Step 20 of 23";
        QTest::newRow("decisions plan") << "decisions-plan"
                                        << "/onboarding/rules-plan"
                                        << "Step 19 of 23";
        QTest::newRow("rules plan") << "rules-plan"
                                    << "/onboarding/tracking-plan"
                                    << "Step 18 of 23";
        QTest::newRow("tracking plan") << "tracking-plan"
                                       << "/onboarding/watch-plan"
                                       << "Step 17 of 23";
        QTest::newRow("watch plan") << "watch-plan"
                                    << "/onboarding/connection-plan"
                                    << "Step 16 of 23";
        QTest::newRow("connection plan") << "connection-plan"
                                         << "/onboarding/strategize"
                                         << "Step 15 of 23";
        // The beat before the plans: its Back too steps back, not forward.
        QTest::newRow("strategize") << "strategize"
                                    << "/onboarding/area-cards"
                                    << "Step 14 of 23";
        // The goals, passed on the way to the area cards (whose Back leads
        // here): the page opens the beat again instead of leaving for the
        // walker's current beat, and its own Back steps further back.
        QTest::newRow("goals") << "goals"
                               << "/onboarding/conditional-connect"
                               << "Step 12 of 23";
        // Two more beats passed on the way: each opens again with its own
        // step, and its Back steps to the beat before it.
        QTest::newRow("conditional connect") << "conditional-connect"
                                             << "/onboarding/achievement-proposal"
                                             << "Step 11 of 23";
        QTest::newRow("subjects") << "subjects"
                                  << "/onboarding/footprint"
                                  << "Step 7 of 23";
    }
    void backOpensThePlanPageBefore()
    {
        QFETCH(QString, beat);
        QFETCH(QString, before);
        QFETCH(QString, step);
        PlanPageFixture fixture;
        const QString path = QStringLiteral("/onboarding/") + beat;
        fixture.path = path;
        fixture.transport->on(
            "GET", QStringLiteral("/onboarding/state"), FakeOnboardingTransport::json(200, lastBeatState()));
        WalkerOnboardingFlow::Seams seams;
        auto transport = fixture.transport;
        seams.walkerTransport
            = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
        OnboardingFlow::setInstance(std::make_shared<WalkerOnboardingFlow>(seams));

        const OnboardingPlanServices services = fixture.services();
        // The frame's own strip, for the pages that show it.
        OnboardingChromeShell::setDefaultProgressStripFactory(
            [services](const std::optional<QString>& beatId) {
                OnboardingProgressStrip::Options strip;
                strip.api = services.walkerApi();
                strip.beatId = beatId;
                return new OnboardingProgressStrip(strip);
            });
        GoalsBeatServices goals;
        goals.walkerTransport
            = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
        goals.strategizeTransport = goals.walkerTransport;
        goals.timers = fixture.timers.get();
        goals.navigation = services.navigation;
        // The goals beat as it was answered, for a page that opens it again.
        Json goalsBeat { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "module" },
            { "config", { { "goals", Json::array({ Json { { "id", "g1" }, { "title", "Grow" } } }) } } } };
        fixture.transport->on("GET", QStringLiteral("/onboarding/walker/beat/goal-proposal"),
            FakeOnboardingTransport::json(200, Json { { "substep", goalsBeat } }));
        // The two beats of the connect pages as they were answered, and the
        // connection lists those pages read.
        ConnectBeatServices connect;
        connect.walkerTransport = goals.walkerTransport;
        connect.timers = fixture.timers.get();
        connect.navigation = services.navigation;
        connect.connections.oauth = []() -> QCoro::Task<QList<OAuthConnection>> { co_return {}; };
        connect.connections.products = []() -> QCoro::Task<QList<ProductConnection>> { co_return {}; };
        Json gapsBeat { { "moduleId", "conditional-connect" }, { "substepId", "pick" }, { "kind", "module" },
            { "config",
                { { "gaps",
                    Json::array(
                        { Json { { "provider", "google" }, { "rationale", "For the reviews" } } }) } } } };
        fixture.transport->on("GET", QStringLiteral("/onboarding/walker/beat/conditional-connect"),
            FakeOnboardingTransport::json(200, Json { { "substep", gapsBeat } }));
        Json subjectsBeat { { "moduleId", "subjects" }, { "substepId", "pick" }, { "kind", "module" },
            { "config",
                { { "subjectProposals",
                      Json::array(
                          { Json { { "id", "s1" }, { "label", "Reviews" }, { "category", "reviews" } } }) },
                    { "catalogOptions", Json::array() } } } };
        fixture.transport->on("GET", QStringLiteral("/onboarding/walker/beat/subjects"),
            FakeOnboardingTransport::json(200, Json { { "substep", subjectsBeat } }));
        std::vector<Route> routes;
        routes.push_back(Route::page(path, [&](const RouteState&) -> QWidget* {
            if (beat == QLatin1String("conditional-connect"))
                return new OnboardingConditionalConnectPage(connect);
            if (beat == QLatin1String("subjects"))
                return new OnboardingSubjectsPage(connect);
            if (beat == QLatin1String("goals"))
                return new OnboardingGoalsPage(goals, path);
            if (beat == QLatin1String("strategize"))
                return new OnboardingStrategizePage(goals, path);
            if (beat == QLatin1String("review-plan"))
                return new OnboardingReviewPlanPage(services, path);
            if (beat == QLatin1String("plan-sheets"))
                return new OnboardingPlanSheetPage(services, path);
            if (beat == QLatin1String("decisions-plan"))
                return new OnboardingDecisionsPlanPage(services, path);
            if (beat == QLatin1String("rules-plan"))
                return new OnboardingRulesPlanPage(services, path);
            if (beat == QLatin1String("tracking-plan"))
                return new OnboardingTrackingPlanPage(services, path);
            if (beat == QLatin1String("watch-plan"))
                return new OnboardingWatchPlanPage(services, path);
            return new OnboardingConnectionPlanPage(services, path);
        }));
        for (const QString& other : { before, QStringLiteral("/onboarding/walker") })
            routes.push_back(Route::page(other, [](const RouteState&) -> QWidget* { return new Marker; }));
        RouterOptions options;
        options.initialLocation = path;
        options.routes = std::move(routes);
        QWidget window;
        auto* router = new Router(std::move(options), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->rootNavigator());
        OverlayHost::install(&window);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* strip = window.findChild<OnboardingProgressStrip*>();
        QVERIFY(strip);
        QTRY_VERIFY(strip->shown());
        QCOMPARE(strip->stepLabel()->text(), step);
        auto* chrome = window.findChild<OnboardingChromeShell*>();
        QVERIFY(chrome && chrome->showsBack());
        QTest::mouseClick(chrome->topBar()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), before);
        OnboardingFlow::setInstance({});
        OnboardingChromeShell::setDefaultProgressStripFactory({});
    }

    // "My plans" reached again with both sheets approved: Alt+Left goes to
    // the beat before wherever the focus is (in the page, on a control of
    // the window beside it, on nothing), as its arrow does.
    void myPlansWithBothSheetsApprovedGoesBackByKey_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the page") << "page";
        QTest::newRow("outside the page") << "outside";
        QTest::newRow("on nothing") << "nothing";
    }
    void myPlansWithBothSheetsApprovedGoesBackByKey()
    {
        QFETCH(QString, focus);
        PlanPageFixture fixture;
        const QString path = QStringLiteral("/onboarding/plan-sheets");
        const QString before = QStringLiteral("/onboarding/decisions-plan");
        fixture.path = path;
        fixture.transport->on(
            "GET", QStringLiteral("/onboarding/state"), FakeOnboardingTransport::json(200, lastBeatState()));
        const auto sheet = [](const char* id, const char* title) {
            return Json { { "sheetId", id }, { "template", "follow-up" }, { "title", title },
                { "goalIds", { "g1" } },
                { "rows",
                    { { { "key", "steps" }, { "type", "ladder" }, { "label", "Reminders" },
                        { "params", { { "s1", "1|email|polite" } } } } } },
                { "approved", true } };
        };
        fixture.transport->on("GET", path,
            ok({ { "data", { { "sheets", { sheet("s1", "Get paid"), sheet("s2", "Follow up") } } } } }));
        WalkerOnboardingFlow::Seams seams;
        auto transport = fixture.transport;
        seams.walkerTransport
            = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
        OnboardingFlow::setInstance(std::make_shared<WalkerOnboardingFlow>(seams));

        const OnboardingPlanServices services = fixture.services();
        std::vector<Route> routes;
        routes.push_back(Route::page(path,
            [&](const RouteState&) -> QWidget* { return new OnboardingPlanSheetPage(services, path); }));
        for (const QString& other : { before, QStringLiteral("/onboarding/walker") })
            routes.push_back(Route::page(other, [](const RouteState&) -> QWidget* { return new Marker; }));
        RouterOptions options;
        options.initialLocation = path;
        options.routes = std::move(routes);
        QWidget window;
        auto* router = new Router(std::move(options), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A control beside the pages, as the window's rail and composer are.
        auto* outside = new QPushButton(QStringLiteral("Outside"), &window);
        layout->addWidget(outside);
        layout->addWidget(router->rootNavigator(), 1);
        OverlayHost::install(&window);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto* page = window.findChild<OnboardingPlanSheetPage*>();
        QVERIFY(page);
        QTRY_VERIFY(page->showsAllApprovedStrip());
        auto* chrome = window.findChild<OnboardingChromeShell*>();
        QVERIFY(chrome);
        QTRY_VERIFY(chrome->showsBack());
        if (focus == u"outside") {
            outside->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), outside);
        } else if (focus == u"nothing") {
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        } else {
            QWidget* stop = nullptr;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if (!stop && w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                    stop = w;
            }
            QVERIFY(stop);
            stop->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), stop);
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(router->currentLocation(), before);
        OnboardingFlow::setInstance({});
    }
};

VESK_TEST_MAIN(TstPlanBack)

#include "tst_plan_back.moc"
