#include "fake_wait.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/review_plan_page.h"
#include "features/onboarding_plan/review_plan_view_model.h"
#include "features/onboarding_plan/review_schedule_chip.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <functional>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/review-plan");
const QString activatePath = QStringLiteral("/onboarding/activate");
const QString updatePath = QStringLiteral("/onboarding/review-plan/update");

Json reviewPlan(const Json& extra = Json::object())
{
    Json data { { "rows",
                    { { { "goalId", "g1" }, { "goalName", "Grow sales" }, { "line", "Checks the pipeline" },
                          { "cron", "0 8 * * 1 " } },
                        { { "goalId", "g2" }, { "goalName", "Stay visible" }, { "direction", "outward" },
                            { "cron", "0 10 * * 1" } } } },
        { "moments",
            { { "morningNote", true }, { "contentDrafts", { { "days", { "Monday", "Thursday" } } } },
                { "weeklyReview", { { "enabled", true }, { "goalCount", 1 }, { "day", "Friday" } } },
                { "monthly", { { "enabled", true }, { "goalCount", 0 } } } } } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    return { { "data", data } };
}

Json failure(const char* kind, const char* id)
{
    return { { "kind", kind }, { "id", id }, { "reason", "unreachable" } };
}

struct ReviewFixture : PlanPageFixture {
    QStringList console;
    QStringList successes;

    ReviewFixture() { path = QStringLiteral("/onboarding/review-plan"); }
    OnboardingPlanServices reviewServices()
    {
        OnboardingPlanServices s = services();
        auto clock = timers;
        s.now = [clock] { return clock->now(); };
        s.consoleError = [this](const QString& line) { console << line; };
        s.presenter.toast = [this](ToastVariant variant, QString title, QString) {
            (variant == ToastVariant::success ? successes : toasts) << title;
        };
        return s;
    }
    // The page filling an active 1100x800 window with an overlay host.
    OnboardingReviewPlanPage* showIn(QWidget& window)
    {
        window.resize(1100, 800);
        auto* page = new OnboardingReviewPlanPage(reviewServices(), planPath, &window);
        page->setGeometry(window.rect());
        window.show();
        QApplication::setActiveWindow(&window);
        return page;
    }
};

} // namespace

class TestReviewPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        ReviewFixture fixture;
        // Two rows in one card, a line between them.
        const Json rows { { { "goalId", "g1" }, { "goalName", "Grow sales" }, { "cron", "0 8 * * 1" } },
            { { "goalId", "g2" }, { "goalName", "Stay visible" }, { "cron", "0 10 * * 1" } } };
        fixture.transport->on("GET", planPath, ok(reviewPlan({ { "rows", rows } })));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    // The loading skeleton: three header bars, the schedule table (a label
    // and three rows of two lines beside a chip) and the moments card (a
    // label, four lines, a closing bar), drawn in the theme's secondary
    // surface with a band of it at 40 % opacity.
    void theSkeletonMirrorsTheTableAndMomentsInTheThemesSurface()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            ReviewFixture fixture;
            fixture.transport->held = true;
            OnboardingReviewPlanPage page(fixture.reviewServices());
            QVERIFY(showActive(page));
            QList<QSize> expected { { 300, 28 }, { 0, 16 }, { 240, 16 }, { 120, 14 } };
            for (int i = 0; i < 3; ++i)
                expected << QSize(180, 14) << QSize(260, 12) << QSize(96, 24);
            expected << QSize(140, 14) << QSize(0, 12) << QSize(0, 12) << QSize(0, 12) << QSize(0, 12)
                     << QSize(200, 12);
            QCOMPARE(shownSkeletonBlocks(page), expected);
            QCOMPARE(page.findChildren<QWidget*>(QStringLiteral("skeleton-table-row")).size(), 3);

            const std::optional<SkeletonSweep> sweep = sweepOfWidestBlock(page, 0.5);
            QVERIFY(sweep);
            QCOMPARE(sweep->period, 1600);
            const QColor surface = AppTheme::bgSecondary(&page);
            QCOMPARE(sweep->tenth, surface);
            QVERIFY2(std::abs(sweep->half.alpha() - 102) <= 2, qPrintable(sweep->half.name(QColor::HexArgb)));
            QVERIFY(std::abs(sweep->half.red() - surface.red()) <= 3);
            QVERIFY(std::abs(sweep->half.blue() - surface.blue()) <= 3);
            fixture.transport->held = false;
        }
        ThemeController::instance().setDark(false, false);
    }

    // Each moment's dot is in the tertiary text colour, its line in the
    // primary one, in both themes.
    void momentDotsAreTertiary()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            ReviewFixture fixture;
            fixture.transport->on("GET", planPath, ok(reviewPlan()));
            OnboardingReviewPlanPage page(fixture.reviewServices());
            QVERIFY(showActive(page));
            QTRY_VERIFY(page.viewModel()->state().plan);
            const QList<QWidget*> dots = page.findChildren<QWidget*>(QStringLiteral("moment-dot"));
            QCOMPARE(dots.size(), page.viewModel()->momentLines().size());
            for (QWidget* dot : dots) {
                QImage image(dot->size(), QImage::Format_ARGB32);
                image.fill(Qt::transparent);
                dot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                QCOMPARE(image.pixelColor(2, 9), AppTheme::txtTertiary(&page));
            }
        }
        ThemeController::instance().setDark(false, false);
    }

    void wordsOfThePlan()
    {
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        QCOMPARE(model.momentLines(),
            (QStringList { QStringLiteral("A short morning note every day"),
                QStringLiteral("Post drafts on Monday and Thursday, waiting for your OK"),
                QStringLiteral("One Friday review covering 1 goal") }));
        QCOMPARE(model.inwardRows().size(), 1);
        QCOMPARE(model.outwardRows().at(0).goalId, QStringLiteral("g2"));
        QCOMPARE(page.chipLabel(QStringLiteral("g1")), QStringLiteral("Monday mornings"));
        QCOMPARE(page.chipLabel(QStringLiteral("g2")), QStringLiteral("Custom schedule"));
        QVERIFY(!page.showsBlockers());

        // No moments map: the defaults, instant alerts on.
        fixture.transport->on("GET", planPath, ok({ { "data", { { "blockers", { "Connect Gmail" } } } } }));
        model.bootstrap();
        QTRY_VERIFY(!model.state().loading());
        QCOMPARE(
            model.momentLines(), QStringList { QStringLiteral("Instant alerts only for what cannot wait") });
        QVERIFY(page.showsBlockers());
        QVERIFY(!model.canStart());
        QVERIFY(!page.frame()->commitButton()->isEnabled());
    }

    void activationIsWatchedOneReadAtATime()
    {
        ReviewFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { ok(reviewPlan()), ok(reviewPlan({ { "activating", true } })),
                FakeOnboardingTransport::empty(500),
                ok(reviewPlan({ { "activated", true },
                    { "failed", { failure("twitter", "acct/@ada"), failure("billing", "stripe") } } })) });
        fixture.transport->on("POST", activatePath, FakeOnboardingTransport::empty(202));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        model.activate();
        model.activate();
        QTRY_VERIFY(model.measuringActivation());
        QCOMPARE(fixture.count("POST", activatePath), 1);
        QVERIFY(!page.progressLine().isEmpty());
        QCOMPARE(fixture.count("GET", planPath), 1);
        fixture.timers->advance(3s);
        QTRY_COMPARE(fixture.count("GET", planPath), 2); // still activating
        fixture.timers->advance(3s);
        QTRY_COMPARE(fixture.count("GET", planPath), 3); // a failed read: the watch goes on
        fixture.timers->advance(3s);
        QTRY_VERIFY(model.state().activated);
        QVERIFY(page.showsDone());
        QCOMPARE(model.state().failedSources.size(), 1); // billing is no watched source
        // A failure is not announced as success above its note.
        QCOMPARE(page.doneHeadline(), QStringLiteral("The rest is on."));
        QCOMPARE(fixture.console,
            QStringList { QStringLiteral("Setup: could not set up twitter \"acct/@ada\" — unreachable") });
        QCOMPARE(model.failuresNote(),
            QStringLiteral(
                "I could not reach @ada, so 1 source is not being watched yet. You can try again now, "
                "or add them anytime from Settings."));
        QVERIFY(!model.measuringActivation());
        fixture.timers->advance(10s);
        QVERIFY(fixture.navigations.isEmpty()); // waits for Continue
        QTest::mouseClick(page.continueButton(), Qt::LeftButton);
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void limitIsStrictAndEndsWithItsObservation()
    {
        ReviewFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { ok(reviewPlan()), ok(reviewPlan({ { "activating", true } })) });
        fixture.transport->on("POST", activatePath, FakeOnboardingTransport::empty(202));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        model.activate();
        QTRY_VERIFY(model.measuringActivation());
        // Polls every 3 s; the one at exactly 900 s still reads.
        fixture.timers->advance(900s);
        QTRY_COMPARE(fixture.count("GET", planPath), 1 + 300);
        QVERIFY(model.state().activating);
        fixture.timers->advance(3s);
        QTRY_VERIFY(!model.state().activating);
        QCOMPARE(model.state().activateError.value_or(QString()),
            QStringLiteral(
                "This is taking longer than it should. Your plan is saved — tap Start working to pick it "
                "up again."));
        QVERIFY(!model.measuringActivation());
        // A later visit finds it still running: a fresh limit, not an instant time-out.
        model.bootstrap();
        QTRY_VERIFY(model.state().activating);
        const int reads = fixture.count("GET", planPath);
        fixture.timers->advance(3s);
        QTRY_COMPARE(fixture.count("GET", planPath), reads + 1);
        QVERIFY(model.state().activating);
        QVERIFY(!model.state().activateError);
    }

    void activationAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("navigations");
        QTest::newRow("done at once")
            << 200 << QByteArray(R"({"data":{"activated":true}})") << true << QString() << 1;
        QTest::newRow("only other kinds failed")
            << 200
            << QByteArray(R"({"data":{"activated":true,"results":{"failed":[{"kind":"crm","id":"x"}]}}})")
            << true << QString() << 1;
        QTest::newRow("earlier") << 409 << QByteArray("{}") << true << QString() << 1;
        QTest::newRow("blockers") << 422 << QByteArray(R"({"blockers":["Connect Gmail"]})") << false
                                  << QString("There are still a few things to finish first.") << 0;
        QTest::newRow("blockers, none named")
            << 422 << QByteArray("{}") << false
            << QString("Something is not ready yet. Check the items above.") << 0;
        QTest::newRow("failure") << 500 << QByteArray("{}") << false
                                 << QString("Something went wrong. Please try again.") << 0;
    }
    void activationAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, activated);
        QFETCH(QString, error);
        QFETCH(int, navigations);
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->on("POST", activatePath, FakeOnboardingTransport::text(status, reply));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        QTRY_VERIFY(page.viewModel()->state().plan);
        page.viewModel()->activate();
        QTRY_VERIFY(!page.viewModel()->state().activating && !page.viewModel()->state().loading());
        QTRY_COMPARE(page.viewModel()->state().activated, activated);
        QCOMPARE(page.viewModel()->state().activateError.value_or(QString()), error);
        QCOMPARE(page.frame()->commitError(), activated ? QString() : error);
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations.size(), navigations);
        QVERIFY(fixture.console.isEmpty());
    }

    // "Start working" pressed from the keyboard: while it runs, the focus
    // waits where no key does anything (not on the page's back step, where
    // Qt would hand it on), then goes to the done view's first control, or
    // back to the button after a failure.
    void startWorkingFromTheKeyboardKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("done with a failed source") << true;
        QTest::newRow("refused") << false;
    }
    void startWorkingFromTheKeyboardKeepsTheFocus()
    {
        QFETCH(bool, succeeds);
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->on("POST", activatePath,
            succeeds ? ok({ { "data",
                { { "activated", true }, { "results", { { "failed", { failure("news", "a") } } } } } } })
                     : FakeOnboardingTransport::json(500, Json::object()));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        QVERIFY(showActive(page, QSize(1100, 800)));
        QTRY_VERIFY(page.viewModel()->state().plan);
        PrimaryButton* start = page.frame()->commitButton();
        QTRY_VERIFY(start->isVisible() && start->isEnabled());
        start->setFocus(Qt::TabFocusReason);
        fixture.transport->held = true;
        QTest::keyClick(start, Qt::Key_Return);
        QTRY_VERIFY(page.viewModel()->state().activating);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.frame()));
        fixture.transport->held = false;
        QTRY_VERIFY(!page.viewModel()->state().activating);
        QWidget* expected = succeeds ? static_cast<QWidget*>(page.retryButton()) : start;
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    void serverEndsTheWatch()
    {
        // An activation error on the server, then an idle server: each ends
        // the watch; only the first says so.
        for (const bool withError : { true, false }) {
            ReviewFixture fixture;
            Json idle = reviewPlan();
            if (withError)
                idle["data"]["activationError"] = "worker crashed";
            fixture.transport->onSequence("GET", planPath, { ok(reviewPlan()), ok(idle) });
            fixture.transport->on("POST", activatePath, FakeOnboardingTransport::empty(202));
            OnboardingReviewPlanPage page(fixture.reviewServices());
            QTRY_VERIFY(page.viewModel()->state().plan);
            page.viewModel()->activate();
            QTRY_VERIFY(page.viewModel()->measuringActivation());
            fixture.timers->advance(3s);
            QTRY_VERIFY(!page.viewModel()->state().activating);
            QCOMPARE(page.viewModel()->state().activateError.has_value(), withError);
            QCOMPARE(fixture.timers->pending(), 0);
            QVERIFY(page.viewModel()->canStart());
        }
    }

    void retryOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("left");
        QTest::newRow("one still fails")
            << 200
            << QByteArray(R"({"data":{"activated":true,"results":{"failed":[{"kind":"news","id":"feed"}]}}})")
            << QString("Got 2 of them. The rest still would not connect.") << QString() << 1;
        QTest::newRow("all still fail")
            << 200
            << QByteArray(R"({"data":{"activated":true,"results":{"failed":[{"kind":"news","id":"a"},)"
                          R"({"kind":"news","id":"b"},{"kind":"news","id":"c"}]}}})")
            << QString() << QString("Still could not reach them. You can add them from Settings.") << 3;
        QTest::newRow("earlier") << 409 << QByteArray("{}")
                                 << QString("All set. Everything is being watched now.") << QString() << 0;
        QTest::newRow("failure") << 500 << QByteArray("{}") << QString()
                                 << QString("That didn't go through. Please try again.") << 3;
    }
    void retryOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, success);
        QFETCH(QString, error);
        QFETCH(int, left);
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->onSequence("POST", activatePath,
            { ok({ { "data",
                  { { "activated", true },
                      { "results",
                          { { "failed",
                              { failure("news", "a"), failure("youtube", "b"),
                                  failure("keyword", "c") } } } } } } }),
                FakeOnboardingTransport::text(status, reply) });
        OnboardingReviewPlanPage page(fixture.reviewServices());
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        model.activate();
        QTRY_COMPARE(model.state().failedSources.size(), 3);
        const auto continueAt = [&page] { return page.continueButton()->mapTo(&page, QPoint()); };
        QTRY_VERIFY(page.continueButton()->isVisible());
        QApplication::processEvents();
        const QPoint before = continueAt();
        model.retryFailedSources();
        QTRY_VERIFY(!model.state().retrying);
        // Continue stays where it was under the pointer, however many sources came back.
        QTest::qWait(50); // laid out again
        QCOMPARE(continueAt(), before);
        QCOMPARE(fixture.successes, success.isEmpty() ? QStringList() : QStringList { success });
        QCOMPARE(fixture.toasts, error.isEmpty() ? QStringList() : QStringList { error });
        QCOMPARE(model.state().failedSources.size(), left);
        QVERIFY(page.showsDone());
        QCOMPARE(page.doneHeadline(),
            left == 0 ? QStringLiteral("Everything is on.") : QStringLiteral("The rest is on."));
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty()); // a retry never leaves
        // Continue stays the way on, also once every source is back.
        QVERIFY(page.continueButton()->isVisibleTo(&page));
        QTest::mouseClick(page.continueButton(), Qt::LeftButton);
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void failuresNoteCountsTheTail()
    {
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        Json failed = Json::array();
        for (const char* id : { "a", "b", "c", "d", "e" })
            failed.push_back(failure("news", id));
        fixture.transport->on("POST", activatePath,
            ok({ { "data", { { "activated", true }, { "results", { { "failed", failed } } } } } }));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        QTRY_VERIFY(page.viewModel()->state().plan);
        page.viewModel()->activate();
        QTRY_VERIFY(page.viewModel()->state().activated);
        QCOMPARE(page.viewModel()->failuresNote(),
            QStringLiteral(
                "I could not reach a, b, c, d and 1 more, so 5 sources are not being watched yet. You can "
                "try again now, or add them anytime from Settings."));
        QCOMPARE(fixture.console.size(), 5);
    }

    void schedulesChangeInPlace()
    {
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->onSequence("POST", updatePath,
            { ok(Json::object()), FakeOnboardingTransport::json(400, Json::object()),
                FakeOnboardingTransport::json(404, Json::object()) });
        OnboardingPlanServices services = fixture.reviewServices();
        QList<qint64> durations;
        services.presenter.toastWithOptions = [&](QString title, ToastOptions options) {
            fixture.toasts << title;
            durations << qint64(options.duration.count());
        };
        OnboardingReviewPlanPage page(services);
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        model.chooseSchedule(
            QStringLiteral("g2"), QStringLiteral("0 10 * * 1"), QStringLiteral("0 10 * * 1"));
        QCOMPARE(fixture.count("POST", updatePath), 0); // the same text sends nothing
        fixture.transport->held = true;
        model.chooseSchedule(QStringLiteral("g2"), QStringLiteral("0 10 * * 1"), QStringLiteral("0 8 * * *"));
        QCOMPARE(page.chipLabel(QStringLiteral("g2")), QString()); // the ring while it saves
        model.chooseSchedule(QStringLiteral("g1"), QStringLiteral("0 8 * * 1 "), QStringLiteral("0 8 * * 1"));
        fixture.transport->held = false;
        QTRY_VERIFY(!model.state().savingGoalId);
        QCOMPARE(fixture.count("POST", updatePath), 1); // one save at a time
        QCOMPARE(QString::fromStdString(fixture.transport->last("POST", updatePath)->body.dump()),
            QStringLiteral(R"({"goalId":"g2","cron":"0 8 * * *"})"));
        QCOMPARE(page.chipLabel(QStringLiteral("g2")), QStringLiteral("Every morning"));
        // A trailing blank makes another text: choosing the preset still saves.
        model.chooseSchedule(QStringLiteral("g1"), QStringLiteral("0 8 * * 1 "), QStringLiteral("0 8 * * 1"));
        QTRY_VERIFY(!model.state().savingGoalId);
        QCOMPARE(fixture.toasts, QStringList { QStringLiteral("Invalid cron expression.") });
        QCOMPARE(page.chipLabel(QStringLiteral("g1")), QStringLiteral("Monday mornings"));
        model.chooseSchedule(QStringLiteral("g1"), QStringLiteral("0 8 * * 1 "), QStringLiteral("0 9 1 * *"));
        QTRY_VERIFY(!model.state().savingGoalId);
        QCOMPARE(fixture.toasts.last(), QStringLiteral("Could not find that goal. Try refreshing."));
        QCOMPARE(durations, (QList<qint64> { 4000, 4000 })); // the failures stay 4 seconds
    }

    // The row's sentence and the moments summary are written by the server
    // for the schedule: after a save they are read again, and a failed read
    // keeps the saved schedule.
    void aSavedScheduleBringsItsOwnWords()
    {
        ReviewFixture fixture;
        Json after = reviewPlan();
        after["data"]["rows"][0]["cron"] = "0 8 * * *";
        after["data"]["rows"][0]["line"] = "A short report every morning.";
        after["data"]["moments"]["weeklyReview"]["enabled"] = false;
        fixture.transport->onSequence("GET", planPath,
            { ok(reviewPlan()), ok(after), FakeOnboardingTransport::json(500, Json::object()) });
        fixture.transport->on("POST", updatePath, ok(Json::object()));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        ReviewPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        QVERIFY(model.momentLines().contains(QStringLiteral("One Friday review covering 1 goal")));
        model.chooseSchedule(QStringLiteral("g1"), QStringLiteral("0 8 * * 1 "), QStringLiteral("0 8 * * *"));
        QTRY_VERIFY(!model.state().savingGoalId);
        QCOMPARE(fixture.count("GET", planPath), 2);
        QCOMPARE(model.inwardRows().value(0).line, QStringLiteral("A short report every morning."));
        QVERIFY(!model.momentLines().contains(QStringLiteral("One Friday review covering 1 goal")));
        bool shown = false;
        for (const KitLabel* label : page.findChildren<KitLabel*>())
            shown = shown || label->text() == QStringLiteral("A short report every morning.");
        QVERIFY(shown);
        model.chooseSchedule(QStringLiteral("g2"), QStringLiteral("0 10 * * 1"), QStringLiteral("0 9 1 * *"));
        QTRY_VERIFY(!model.state().savingGoalId);
        QCOMPARE(fixture.count("GET", planPath), 3);
        QCOMPARE(model.outwardRows().value(0).cron, QStringLiteral("0 9 1 * *"));
        QCOMPARE(page.chipLabel(QStringLiteral("g2")), QStringLiteral("First of the month"));
        QVERIFY(fixture.toasts.isEmpty());
    }

    // While it switches on, the sentence stands on the button's row, before
    // it; without it the button still ends the row.
    void progressSentenceSharesTheButtonsRow()
    {
        ReviewFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { ok(reviewPlan()), ok(reviewPlan({ { "activating", true } })) });
        fixture.transport->on("POST", activatePath, FakeOnboardingTransport::empty(202));
        OnboardingReviewPlanPage page(fixture.reviewServices());
        page.resize(1100, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.viewModel()->state().plan);
        PlanBeatFrame* frame = page.frame();
        PrimaryButton* button = frame->commitButton();
        QWidget* row = button->parentWidget();
        QTRY_VERIFY(button->isVisible());
        const int rowRight = row->contentsRect().right();
        QCOMPARE(button->geometry().right(), rowRight);
        QVERIFY(page.progressLine().isEmpty());

        const int idleWidth = button->width();
        page.viewModel()->activate();
        QTRY_VERIFY(page.viewModel()->measuringActivation());
        // The ring stands where the label was, in a button as wide as before.
        QCOMPARE(button->width(), idleWidth);
        KitLabel* note = frame->commitNoteLabel();
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(page.progressLine(),
            QStringLiteral("Switching everything on. This takes a minute or two — you can leave this open."));
        QCoreApplication::processEvents();
        const QRect noteAt = note->geometry();
        const QRect buttonAt = button->geometry();
        QCOMPARE(note->parentWidget(), row);
        QVERIFY(noteAt.right() < buttonAt.left());
        QVERIFY(noteAt.center().y() >= buttonAt.top() && noteAt.center().y() <= buttonAt.bottom());
        QCOMPARE(buttonAt.right(), rowRight);
        // It fills the free width rather than hugging its words.
        QVERIFY(noteAt.width() > row->width() / 2);
    }

    // Each goal's schedule chip shows its words with a disclosure mark, opens
    // the presets under it from a click or from the keyboard, the row's own
    // preset marked, and a pick saves it.
    void scheduleChipOpensItsPresets()
    {
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->on("POST", updatePath, ok(Json::object()));
        QWidget window;
        OverlayHost* host = OverlayHost::install(&window);
        OnboardingReviewPlanPage* page = fixture.showIn(window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(page->viewModel()->state().plan);
        const auto chipOf = [&](const char* goalId) {
            return window.findChild<ReviewScheduleChip*>(QStringLiteral("review-schedule-") + goalId);
        };
        QTRY_VERIFY(chipOf("g1") && chipOf("g1")->isVisible());
        ReviewScheduleChip* chip = chipOf("g1");
        QCOMPARE(chip->label(), QStringLiteral("Monday mornings"));
        QCOMPARE(chip->toolTip(), QString());
        QCOMPARE(chipOf("g2")->toolTip(), QStringLiteral("0 10 * * 1"));

        // The disclosure mark is inked in the chip's end, beside the words.
        const QImage face = chip->grab().toImage();
        const int scale = qRound(face.devicePixelRatio());
        const QColor fill
            = face.pixelColor(4 * scale, chip->height() / 2 * scale); // inside the pill's left end
        const QRect mark = chip->disclosureRect();
        int inked = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y) {
            for (int x = mark.left(); x <= mark.right(); ++x)
                inked += face.pixelColor(x * scale, y * scale) != fill ? 1 : 0;
        }
        QVERIFY2(inked > 4, qPrintable(QString::number(inked)));
        QVERIFY(mark.right() < chip->width() && mark.left() > chip->width() / 2);

        struct Opening {
            const char* name;
            std::function<void()> open;
        };
        const QList<Opening> openings {
            { "click",
                [&] { QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center()); } },
            { "enter",
                [&] {
                    chip->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(chip, Qt::Key_Return);
                } },
        };
        for (const Opening& opening : openings) {
            opening.open();
            QTRY_VERIFY2(qobject_cast<PopupEntry*>(host->topEntry()), opening.name);
            auto* popup = static_cast<PopupEntry*>(host->topEntry());
            const QList<PopupMenuRow*> rows = qobject_cast<ElegantPopupMenu*>(popup->card())->rows();
            QCOMPARE(rows.size(), 3);
            // "0 8 * * 1 " reads as the Monday preset.
            QVERIFY2(rows.at(1)->isSelected() && !rows.at(0)->isSelected(), opening.name);
            QVERIFY(
                std::abs(popup->cardGeometry().top() - chip->mapTo(&window, QPoint(0, chip->height())).y())
                < 40);
            if (QByteArray(opening.name) == "click") {
                QTest::keyClick(popup, Qt::Key_Escape);
                QTRY_VERIFY(host->topEntry() != popup);
                continue;
            }
            QTest::mouseClick(rows.at(0), Qt::LeftButton, Qt::NoModifier, rows.at(0)->rect().center());
        }
        QTRY_COMPARE(fixture.count("POST", updatePath), 1);
        QCOMPARE(QString::fromStdString(fixture.transport->last("POST", updatePath)->body.dump()),
            QStringLiteral(R"({"goalId":"g1","cron":"0 8 * * *"})"));
        QTRY_VERIFY(chipOf("g1") && chipOf("g1")->label() == QStringLiteral("Every morning"));
        // The chip is made again once the schedule is saved: the keyboard's
        // focus is back on it, not lost to the window.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(chipOf("g1")));
    }

    // A schedule changed in place leaves the page where it stands: the
    // changed row and what follows it keep their place in the window while
    // the schedule saves and once it is saved, picked with the mouse or from
    // the keyboard. The chip's card was made again with the focus in it, Qt
    // handed the focus on to "Start working" below and the view scrolled to
    // bring it into view.
    void aScheduleChangedInPlaceKeepsThePageStill_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("withLine");
        QTest::newRow("mouse") << false << true;
        QTest::newRow("keyboard") << true << true;
        QTest::newRow("mouse, a row without its sentence") << false << false;
    }
    void aScheduleChangedInPlaceKeepsThePageStill()
    {
        QFETCH(bool, keyboard);
        QFETCH(bool, withLine);
        ReviewFixture fixture;
        Json plan = reviewPlan();
        if (!withLine)
            plan["data"]["rows"][1].erase("line");
        fixture.transport->on("GET", planPath, ok(plan));
        fixture.transport->on("POST", updatePath, ok(Json::object()));
        QWidget window;
        OverlayHost* host = OverlayHost::install(&window);
        OnboardingReviewPlanPage* page = fixture.showIn(window);
        window.resize(800, 600);
        page->setGeometry(window.rect());
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString name = QStringLiteral("review-schedule-g2");
        const auto chip = [&] { return window.findChild<ReviewScheduleChip*>(name); };
        QTRY_VERIFY(chip() && chip()->isVisible());
        QVERIFY(fakeSettle());
        auto* view = page->findChild<QScrollArea*>();
        QVERIFY(view);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        // The window's y of the shown label reading `text`; -1 with none.
        const auto labelAt = [&](const QString& text) {
            for (const KitLabel* label : window.findChildren<KitLabel*>()) {
                if (label->isVisible() && label->text() == text)
                    return label->mapTo(&window, QPoint()).y();
            }
            return -1;
        };
        const QString goal = QStringLiteral("Stay visible");
        const QString closing = page->viewModel()->momentLines().value(0);
        const int goalAt = labelAt(goal);
        const int closingAt = labelAt(closing);
        QVERIFY(goalAt > 0 && closingAt > goalAt);
        QVERIFY2(closingAt < window.height(), "the card after the row is in view");
        QVERIFY2(page->frame()->commitButton()->mapTo(&window, QPoint()).y() > window.height(),
            "Start working is under the fold");
        const int offset = view->verticalScrollBar()->value();

        if (keyboard) {
            chip()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(chip(), Qt::Key_Return);
        } else {
            QTest::mouseClick(chip(), Qt::LeftButton, Qt::NoModifier, chip()->rect().center());
        }
        QTRY_VERIFY(qobject_cast<PopupEntry*>(host->topEntry()));
        auto* popup = static_cast<PopupEntry*>(host->topEntry());
        PopupMenuRow* every = qobject_cast<ElegantPopupMenu*>(popup->card())->rows().at(0);
        fixture.transport->held = true;
        if (keyboard) {
            QTRY_VERIFY(popup->isOpen());
            every->setFocus(Qt::TabFocusReason);
            QTest::keyClick(every, Qt::Key_Return);
        } else {
            QTest::mouseClick(every, Qt::LeftButton, Qt::NoModifier, every->rect().center());
        }
        QTRY_COMPARE(fixture.transport->waiting, 1);
        QVERIFY(fakeSettle());
        QCOMPARE(view->verticalScrollBar()->value(), offset);
        QCOMPARE(labelAt(goal), goalAt);
        QCOMPARE(labelAt(closing), closingAt);
        fixture.transport->held = false;
        QTRY_VERIFY(chip() && chip()->label() == QStringLiteral("Every morning"));
        QVERIFY(fakeSettle());
        QCOMPARE(view->verticalScrollBar()->value(), offset);
        QCOMPARE(labelAt(goal), goalAt);
        QCOMPARE(labelAt(closing), closingAt);
    }

    // A page with one schedule chip: while its pick saves, the focus waits
    // in the chip's place (not on "Start working", where Enter would start
    // everything) and it is back on the chip once saved.
    void aSavedScheduleGivesTheFocusBackToTheOnlyChip()
    {
        ReviewFixture fixture;
        Json one = reviewPlan();
        one["data"]["rows"].erase(1);
        fixture.transport->on("GET", planPath, ok(one));
        fixture.transport->on("POST", updatePath, ok(Json::object()));
        QWidget window;
        OverlayHost* host = OverlayHost::install(&window);
        OnboardingReviewPlanPage* page = fixture.showIn(window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString name = QStringLiteral("review-schedule-g1");
        const auto chip = [&] { return window.findChild<ReviewScheduleChip*>(name); };
        QTRY_VERIFY(chip() && chip()->isVisible());
        QCOMPARE(window.findChildren<ReviewScheduleChip*>().size(), 1);
        chip()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<PopupEntry*>(host->topEntry()));
        auto* popup = static_cast<PopupEntry*>(host->topEntry());
        fixture.transport->held = true;
        PopupMenuRow* every = qobject_cast<ElegantPopupMenu*>(popup->card())->rows().at(0);
        QTest::mouseClick(every, Qt::LeftButton, Qt::NoModifier, every->rect().center());
        QTRY_COMPARE(fixture.transport->waiting, 1);
        QTRY_VERIFY(!chip());
        QVERIFY(fakeSettle());
        QWidget* holder = QApplication::focusWidget();
        QVERIFY(holder != page->frame()->commitButton());
        QCOMPARE(holder ? holder->objectName() : QString(), name);
        fixture.transport->held = false;
        QTRY_VERIFY(chip() && chip()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(chip()));
        QCOMPARE(chip()->label(), QStringLiteral("Every morning"));
    }

    void pageDeletedWhileActivatingDropsTheAnswer()
    {
        ReviewFixture fixture;
        fixture.transport->on("GET", planPath, ok(reviewPlan()));
        fixture.transport->on("POST", activatePath, ok({ { "data", { { "activated", true } } } }));
        auto* page = new OnboardingReviewPlanPage(fixture.reviewServices());
        QTRY_VERIFY(page->viewModel()->state().plan);
        fixture.transport->held = true;
        page->viewModel()->activate();
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(10s);
        QVERIFY(fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestReviewPlan)
#include "tst_review_plan.moc"
