// Prints how fast the goals beat draws its largest proposal list: 8 subjects
// of 6 goals from the data's arrival to the first whole paint of the page
// (median and worst of 20 pages), and one tick re-rendering the page to its
// painted frame (median and worst of 200 ticks). Each against its target.
// Figures to watch; not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_goals/goals_beat_page.h"
#include "features/onboarding_goals/goals_beat_view_model.h"
#include "test_environment.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QApplication>

#include <memory>

namespace {

constexpr int subjectCount = 8;
constexpr int goalsPerSubject = 6;
constexpr double paintTargetMs = 100;
constexpr double tickTargetMs = 16;

Json largestProposals()
{
    Json groups = Json::array();
    for (int s = 0; s < subjectCount; ++s) {
        Json proposals = Json::array();
        for (int g = 0; g < goalsPerSubject; ++g)
            proposals.push_back(
                { { "title", "Goal " + std::to_string(g) + " for subject " + std::to_string(s) },
                    { "nl_intent", "Reach a steady number of orders every week" },
                    { "metric", "Weekly orders" }, { "confidence", g % 2 == 0 ? 0.8 : 0.4 },
                    { "rationale", "Your research shows most orders come on weekends." } });
        groups.push_back({ { "subjectId", "s" + std::to_string(s) },
            { "subjectLabel", "Subject " + std::to_string(s) }, { "proposals", proposals } });
    }
    return { { "currentSubstep",
                 { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "meta" },
                     { "config", { { "goalGroups", groups } } } } },
        { "progress", { { "completed", 3 }, { "total", 12 } } } };
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    auto transport = std::make_shared<FakeOnboardingTransport>();
    transport->on(
        "GET", QStringLiteral("/onboarding/state"), FakeOnboardingTransport::json(200, largestProposals()));
    FakeOnboardingTimers timers;
    GoalsBeatServices services;
    services.walkerTransport
        = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
    services.strategizeTransport = services.walkerTransport;
    services.timers = &timers;
    services.navigation = [](QWidget*) { return NavigationContext(); };
    services.snack = [](const QString&) {};

    bench::Samples paint;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer clock;
        clock.start();
        // The fake answers at once: the page has its data when it is made.
        OnboardingGoalsPage page(services);
        page.resize(1280, 800);
        page.show();
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        paint.add(clock.nsecsElapsed() / 1e6);
        if (page.cardCount() != subjectCount * goalsPerSubject)
            std::printf("cards: %d (expected %d)\n", page.cardCount(), subjectCount * goalsPerSubject);
    }
    paint.report("goals beat, 8 subjects of 6 goals: data to first paint", paintTargetMs);

    OnboardingGoalsPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settle(50);
    bench::Samples ticks;
    for (int i = 0; i < 200; ++i) {
        const QString key = goals_beat::groupKey(i % subjectCount, (i / subjectCount) % goalsPerSubject);
        QElapsedTimer clock;
        clock.start();
        page.viewModel()->toggleKey(key);
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        ticks.add(clock.nsecsElapsed() / 1e6);
    }
    ticks.report("goals beat: a tick re-rendering the page, to the painted frame", tickTargetMs);
    return 0;
}
