#pragma once

#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "net/dio_client.h"
#include "task_runner.h"

#include <QStringList>
#include <QTest>

// Walks a rehearsal of the new flow, started without a persona, from the
// persona pick to completion with the real clients as the pages make them
// on `shared`, picking the political leader; `walked` gets the beats in
// order. Fails the running test on the first wrong answer.
inline void walkNewFlowAsPolitician(DioClient* shared, QStringList& walked)
{
    const OnboardingWalkerApi walker(shared);
    for (int step = 0; step < 20; ++step) {
        const WalkerState state = runTask(walker.getState());
        if (!state.personaSet) {
            walked << QStringLiteral("pick");
            runTask(walker.markIntroComplete(Json { { "professionType", "POLITICIAN" } }));
            continue;
        }
        if (!state.currentSubstep)
            break;
        const QString module = state.currentSubstep->moduleId;
        walked << module;
        if (module == QLatin1String("connect")) {
            runTask(walker.commitConnect({ QStringLiteral("facebook") }));
        } else if (module == QLatin1String("research")) {
            for (const ResearchSubstepEntry& entry :
                runTask(walker.listResearchSubsteps(QStringLiteral("POLITICIAN"))))
                runTask(walker.commitSubstep(Json::object(), QStringLiteral("research"), entry.id));
        } else if (module == QLatin1String("goal-proposal")) {
            runTask(walker.commitSubstep(Json::object(), module, state.currentSubstep->substepId));
        } else if (module == QLatin1String("tracking-plan")) {
            const OnboardingTrackingPlanApi tracking(shared);
            QVERIFY(!runTask(tracking.getTrackingPlan()).sections.isEmpty());
            runTask(tracking.commitTrackingPlan({}));
        } else if (module == QLatin1String("decisions-plan")) {
            const OnboardingDecisionsPlanApi decisions(shared);
            QCOMPARE(runTask(decisions.getDecisionsPlan()).groups.size(), 5);
            runTask(decisions.commitDecisionsPlan({}, QStringLiteral("Flag attacks at once.")));
        } else if (module == QLatin1String("brand-kit")) {
            runTask(OnboardingBrandKitAckApi(shared).ack(true));
        } else if (module == QLatin1String("team-invites")) {
            DioOnboardingTransport transport(onboarding::clientOverride());
            runTask(transport.post(
                QStringLiteral("/onboarding/team-invites"), Json { { "invites", Json::array() } }));
        } else if (module == QLatin1String("review-plan")) {
            const OnboardingReviewPlanApi review(shared);
            QCOMPARE(runTask(review.getReviewPlan()).rows.size(), 5);
            QVERIFY(runTask(review.activate()));
        } else {
            QFAIL(qPrintable(QStringLiteral("no page for ") + module));
        }
    }
    QCOMPARE(walked,
        (QStringList { "pick", "connect", "research", "goal-proposal", "tracking-plan", "decisions-plan",
            "brand-kit", "team-invites", "review-plan" }));
    const WalkerCompletion done = runTask(walker.complete());
    QCOMPARE(done.modulesActivated.size(), 5);
    QCOMPARE(done.connectionsCount, 1);
}
