#include "features/onboarding_plan/plan_poller.h"
#include "test_environment.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QObject>
#include <QTest>

using namespace std::chrono_literals;

class TestPlanPoller : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void periodicTicksWithoutWaitingAndIsRemadeByStart()
    {
        FakeOnboardingTimers clock;
        QObject context;
        int ticks = 0;
        PlanPoller poll(PlanPoller::Kind::periodic, 4s, clock, &context, [&] { ++ticks; });
        poll.start();
        clock.advance(3s);
        poll.start(); // a second "generating" answer: the wait starts over
        clock.advance(3s);
        QCOMPARE(ticks, 0);
        clock.advance(1s);
        QCOMPARE(ticks, 1);
        clock.advance(8s); // nobody answered: it ticks on regardless
        QCOMPARE(ticks, 3);
        QCOMPARE(clock.pending(), 1);
        poll.stop();
        clock.advance(20s);
        QCOMPARE(ticks, 3);
    }

    void ensureStartsOnlyOnce()
    {
        FakeOnboardingTimers clock;
        QObject context;
        int ticks = 0;
        PlanPoller poll(PlanPoller::Kind::periodic, 4s, clock, &context, [&] { ++ticks; });
        poll.ensure();
        clock.advance(3s);
        poll.ensure(); // a failure or another answer does not move it
        clock.advance(1s);
        QCOMPARE(ticks, 1);
        QVERIFY(poll.isRunning());
    }

    void oneShotTicksOncePerStart()
    {
        FakeOnboardingTimers clock;
        QObject context;
        int ticks = 0;
        PlanPoller poll(PlanPoller::Kind::oneShot, 6s, clock, &context, [&] { ++ticks; });
        poll.start();
        clock.advance(30s);
        QCOMPARE(ticks, 1);
        QVERIFY(!poll.isRunning());
        poll.start();
        clock.advance(6s);
        QCOMPARE(ticks, 2);
    }

    void serialisedWaitsForEachAnswerAndGivesUpAtItsCap()
    {
        FakeOnboardingTimers clock;
        QObject context;
        int ticks = 0;
        PlanPoller poll(PlanPoller::Kind::serialised, 3s, clock, &context, [&] { ++ticks; });
        poll.setCap(15min, [&clock] { return clock.now(); });
        poll.start();
        clock.advance(3s);
        QCOMPARE(ticks, 1);
        clock.advance(30s); // the answer has not come: no second request
        QCOMPARE(ticks, 1);
        poll.answered();
        clock.advance(3s);
        QCOMPARE(ticks, 2);
        // Answered at once from now on, until 15 minutes have passed.
        while (!poll.expired() && clock.now() < 20min) {
            poll.answered();
            clock.advance(3s);
        }
        QVERIFY(poll.expired());
        QVERIFY(!poll.isRunning());
        QVERIFY(clock.now() >= 15min && clock.now() < 15min + 4s);
    }

    void tickDoesNotOutliveItsContext()
    {
        FakeOnboardingTimers clock;
        int ticks = 0;
        auto* context = new QObject;
        PlanPoller poll(PlanPoller::Kind::periodic, 4s, clock, context, [&] { ++ticks; });
        poll.start();
        delete context;
        clock.advance(10s);
        QCOMPARE(ticks, 0);
    }
};

VESK_TEST_MAIN(TestPlanPoller)
#include "tst_plan_poller.moc"
