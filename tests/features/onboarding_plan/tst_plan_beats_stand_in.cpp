#include "features/onboarding_plan/connection_plan_page.h"
#include "features/onboarding_plan/connection_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_sheets_page.h"
#include "features/onboarding_plan/plan_sheets_view_model.h"
#include "stand_in/stand_in_session.h"
#include "stand_in_plan_recorder.h"
#include "test_environment.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/plan_select_chip.h"

#include <QTest>

using namespace std::chrono_literals;

// The plan sheets and connection plan beats against the stand-in, on the
// application's clients: a leader with goals approves both sheets and
// acknowledges the connection plan, and each beat returns to the walker.

class TestPlanBeatsStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _session.reset(); }

    void bothSheetsAreApprovedAndTheBeatReturns()
    {
        StandInPlanRecorder recorder;
        recorder.path = QStringLiteral("/onboarding/plan-sheets");
        OnboardingPlanSheetPage page(recorder.services());
        QTRY_VERIFY_WITH_TIMEOUT(page.viewModel()->state().generating, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            (recorder.timers.advance(1s), page.frame()->view() == PlanBeatFrame::View::body), 10000);
        QCOMPARE(page.cards().size(), 2);
        PlanSheetCard* content = page.cards().at(0);
        QCOMPARE(content->questionsHeading(), QStringLiteral("A couple of questions"));
        QVERIFY(content->chipsOf(QStringLiteral("?boost")).at(0)->isSelected()); // "yes:2000" stored
        QVERIFY(!content->approveButton()->isEnabled());
        content->chipsOf(QStringLiteral("?first")).at(1)->tap();
        Q_EMIT content->approveButton()->activated();
        QTRY_VERIFY_WITH_TIMEOUT(content->showsApproved(), 10000);
        QVERIFY(content->approvedLine().startsWith(QStringLiteral("Locked in on ")));
        QVERIFY(recorder.navigations.isEmpty());
        PlanSheetCard* ladder = page.cards().at(1);
        QCOMPARE(ladder->rowTexts(QStringLiteral("ladder")).at(1),
            QStringLiteral("Day 3: a friendly reminder by email"));
        Q_EMIT ladder->approveButton()->activated();
        QTRY_VERIFY_WITH_TIMEOUT(ladder->showsApproved(), 10000);
        QVERIFY(page.showsAllApprovedStrip());
        recorder.timers.advance(600ms);
        QCOMPARE(recorder.navigations, QStringList({ QStringLiteral("/onboarding/walker") }));
    }

    void theConnectionPlanIsAcknowledgedWithoutBilling()
    {
        StandInPlanRecorder recorder;
        recorder.path = QStringLiteral("/onboarding/connection-plan");
        OnboardingConnectionPlanPage page(recorder.services());
        QTRY_COMPARE_WITH_TIMEOUT(page.frame()->view(), PlanBeatFrame::View::body, 10000);
        // The owner's own Google Business Profile connection counts as connected.
        QCOMPARE(page.connectedChips(),
            QStringList({ QStringLiteral("Gmail"), QStringLiteral("Google Business Profile") }));
        QVERIFY(page.rowLines().contains(QStringLiteral("Zoho Books or Razorpay | Choose")));
        QVERIFY(page.rowLines().contains(QStringLiteral("Your till | Ask my team")));
        Q_EMIT page.actionOf(QStringLiteral("Your till"))->activated();
        QTRY_VERIFY_WITH_TIMEOUT(page.rowLines().contains(QStringLiteral("Your till | On it.")), 10000);
        page.viewModel()->chooseBilling(QStringLiteral("none"));
        Q_EMIT page.continueButton()->activated();
        QTRY_VERIFY_WITH_TIMEOUT(page.showsConfirmed(), 10000);
        recorder.timers.advance(600ms);
        QCOMPARE(recorder.navigations, QStringList({ QStringLiteral("/onboarding/walker") }));
    }
};

VESK_TEST_MAIN(TestPlanBeatsStandIn)
#include "tst_plan_beats_stand_in.moc"
