#include "fake_wait.h"
#include "features/onboarding_plan/connection_plan_page.h"
#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_sheets_page.h"
#include "features/onboarding_plan/review_plan_page.h"
#include "features/onboarding_plan/rules_plan_page.h"
#include "features/onboarding_plan/tracking_plan_page.h"
#include "features/onboarding_plan/watch_plan_page.h"
#include "focus_ring_probe.h"
#include "keyboard_page_swap.h"
#include "shell/page_top_bar.h"
#include "stand_in/stand_in_session.h"
#include "stand_in_plan_recorder.h"
#include "test_environment.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/plan_select_chip.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>

using namespace std::chrono_literals;

// The plan-review pages of a leader part way through onboarding, against
// the stand-in, opened from the keyboard in place of the page before: the
// focus goes into the plan (never to the top bar's back step) once it
// shows, and stays in the column after the plan is committed with Enter.
namespace {

enum class Plan { connection, watch, tracking, rules, decisions, sheets, review };

struct Opened {
    QWidget* page = nullptr;
    PlanBeatFrame* frame = nullptr;
};

Opened makePage(Plan plan, const OnboardingPlanServices& services, const QString& route)
{
    switch (plan) {
    case Plan::connection: {
        auto* page = new OnboardingConnectionPlanPage(services, route);
        return { page, page->frame() };
    }
    case Plan::watch: {
        auto* page = new OnboardingWatchPlanPage(services, route);
        return { page, page->frame() };
    }
    case Plan::tracking: {
        auto* page = new OnboardingTrackingPlanPage(services, route);
        return { page, page->frame() };
    }
    case Plan::rules: {
        auto* page = new OnboardingRulesPlanPage(services, route);
        return { page, page->frame() };
    }
    case Plan::decisions: {
        auto* page = new OnboardingDecisionsPlanPage(services, route);
        return { page, page->frame() };
    }
    case Plan::sheets: {
        auto* page = new OnboardingPlanSheetPage(services, route);
        return { page, page->frame() };
    }
    case Plan::review: {
        auto* page = new OnboardingReviewPlanPage(services, route);
        return { page, page->frame() };
    }
    }
    return {};
}

// Where the focus is, for a failure's message.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nothing");
    QStringList names;
    for (QWidget* w = focus; w && names.size() < 4; w = w->parentWidget())
        names << QString::fromLatin1(w->metaObject()->className())
                + (w->objectName().isEmpty() ? QString() : QStringLiteral(" ") + w->objectName());
    return names.join(QStringLiteral(" in "));
}

// Whether the focus is in the page's scrolled column, below the top bar.
bool focusInColumn(const Opened& opened)
{
    QWidget* focus = QApplication::focusWidget();
    const auto* column = opened.frame->findChild<CenteredScrollView*>();
    return focus && column && column->isAncestorOf(focus);
}

// The focus sits on a Tab stop of the page's column.
bool focusOnAStopOfTheColumn(const Opened& opened)
{
    QWidget* focus = QApplication::focusWidget();
    return focusInColumn(opened) && (focus->focusPolicy() & Qt::TabFocus);
}

} // namespace

class TestPlanFocusStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("planner@vesk.local")));
    }
    void cleanupTestCase() { _session.reset(); }

    // The rows run in the walk's order: each commit is the planner's own.
    void theFocusGoesIntoThePlanAndStaysThereAfterItsCommit_data()
    {
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("commit");
        QTest::newRow("what I need access to") << Plan::connection << "/onboarding/connection-plan" << true;
        QTest::newRow("what I'll watch") << Plan::watch << "/onboarding/watch-plan" << true;
        QTest::newRow("what I am tracking for you") << Plan::tracking << "/onboarding/tracking-plan" << true;
        QTest::newRow("rules I'll follow") << Plan::rules << "/onboarding/rules-plan" << true;
        QTest::newRow("decisions") << Plan::decisions << "/onboarding/decisions-plan" << true;
        QTest::newRow("my plans") << Plan::sheets << "/onboarding/plan-sheets" << true;
        QTest::newRow("review") << Plan::review << "/onboarding/review-plan" << false;
    }
    void theFocusGoesIntoThePlanAndStaysThereAfterItsCommit()
    {
        QFETCH(Plan, plan);
        QFETCH(QString, route);
        QFETCH(bool, commit);
        StandInPlanRecorder recorder;
        recorder.path = route;

        KeyboardPageSwap host;
        QVERIFY(host.open());

        const Opened opened = makePage(plan, recorder.services(), route);
        host.showPage(opened.page);
        // The plans the server still works out come after a few polls.
        QTRY_VERIFY2_WITH_TIMEOUT((recorder.timers.advance(1s), focusOnAStopOfTheColumn(opened)),
            qPrintable(u"opened with the focus on "_qs + focusName()), 10000);
        QVERIFY2(showsFocus(QApplication::focusWidget()), qPrintable(focusName()));

        if (!commit)
            return;
        QWidget* button = nullptr;
        std::function<bool()> committed;
        PlanSheetCard* first = nullptr;
        if (plan == Plan::connection) {
            auto* page = static_cast<OnboardingConnectionPlanPage*>(opened.page);
            button = page->continueButton();
            committed = [page] { return page->showsConfirmed(); };
        } else if (plan == Plan::sheets) {
            auto* page = static_cast<OnboardingPlanSheetPage*>(opened.page);
            QVERIFY(page->cards().size() >= 2);
            first = page->cards().at(0);
            if (!first->approveButton()->isEnabled())
                first->chipsOf(QStringLiteral("?first")).at(1)->tap();
            button = first->approveButton();
            committed = [first] { return first->showsApproved(); };
        } else if (plan == Plan::tracking) {
            button = opened.frame->commitButton();
            committed = [&recorder] { return !recorder.navigations.isEmpty(); };
        } else {
            button = opened.frame->commitButton();
            PlanBeatFrame* frame = opened.frame;
            committed = [frame] { return frame->showsDone(); };
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            (recorder.timers.advance(1s), button->isVisible() && button->isEnabled()), 10000);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(committed(), 10000);
        QVERIFY(fakeSettle());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        const auto* bar = opened.frame->findChild<PageTopBar*>();
        QVERIFY2(
            !bar || !bar->isAncestorOf(focus), qPrintable(u"committed with the focus on "_qs + focusName()));
        if (plan == Plan::sheets) {
            // On to the next sheet still open, at its first control.
            auto* page = static_cast<OnboardingPlanSheetPage*>(opened.page);
            QVERIFY2(page->cards().at(1)->isAncestorOf(focus) && (focus->focusPolicy() & Qt::TabFocus),
                qPrintable(u"approved with the focus on "_qs + focusName()));
        } else {
            QVERIFY2(focus == opened.frame || focusInColumn(opened),
                qPrintable(u"committed with the focus on "_qs + focusName()));
        }
    }
};

VESK_TEST_MAIN(TestPlanFocusStandIn)
#include "tst_plan_focus_stand_in.moc"
