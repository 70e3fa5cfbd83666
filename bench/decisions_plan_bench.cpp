// Prints how fast the decisions plan beat draws its largest plan: 12 groups
// of 15 rules from the plan's arrival to the first whole paint of the page
// (median and worst of 20 pages), and one tick re-rendering its group to the
// window's painted frame, with the card painted whole beside it (median and
// worst of 200 ticks). Each against its target. Figures to watch; not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/decisions_plan_view_model.h"
#include "test_environment.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QApplication>

#include <memory>

namespace {

constexpr int groupCount = 12;
constexpr int rowsPerGroup = 15;
constexpr double paintTargetMs = 150;
constexpr double tickTargetMs = 16;

Json largestPlan()
{
    Json groups = Json::array();
    for (int g = 0; g < groupCount; ++g) {
        Json rows = Json::array();
        for (int r = 0; r < rowsPerGroup; ++r)
            rows.push_back({ { "rowKey", "g" + std::to_string(g) + "-r" + std::to_string(r) },
                { "condition",
                    "A customer in segment " + std::to_string(r) + " asks for a refund over the limit" },
                { "severity",
                    r % 3 == 0       ? "critical"
                        : r % 3 == 1 ? "important"
                                     : "routine" },
                { "streams", { "gmail", "whatsapp", "instagram" } },
                { "actions", { "Draft a reply for me to approve", "Tell me in the morning note" } },
                { "ticked", r % 2 == 0 } });
        groups.push_back({ { "key", "group-" + std::to_string(g) }, { "title", "Group " + std::to_string(g) },
            { "rows", rows } });
    }
    return { { "data",
        { { "floor", { { "label", "I will always" }, { "items", { "Keep spam out", "Skip duplicates" } } } },
            { "groups", groups }, { "judgeText", "Anything that costs money comes first." } } } };
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    auto transport = std::make_shared<FakeOnboardingTransport>();
    transport->on("GET", QStringLiteral("/onboarding/decisions-plan"),
        FakeOnboardingTransport::json(200, largestPlan()));
    FakeOnboardingTimers timers;
    OnboardingPlanServices services;
    services.planTransport = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
    services.rewriteTransport = services.planTransport;
    services.timers = &timers;
    services.currentPath = [](QWidget*) { return QStringLiteral("/onboarding/decisions-plan"); };
    services.userName = [] { return QStringLiteral("Ada"); };
    services.navigation = [](QWidget*) { return NavigationContext(); };

    bench::Samples paint;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer clock;
        clock.start();
        // The fake answers at once: the page has its data when it is made.
        OnboardingDecisionsPlanPage page(services);
        page.resize(1280, 800);
        page.show();
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        paint.add(clock.nsecsElapsed() / 1e6);
        if (page.cards().size() != groupCount)
            std::printf(
                "cards: %lld (expected %d)\n", static_cast<long long>(page.cards().size()), groupCount);
    }
    paint.report("decisions plan, 12 groups of 15 rules: data to first paint", paintTargetMs);

    OnboardingDecisionsPlanPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settle(50);
    // A tick: the view model flips the row, the page brings that group's
    // card in line and the window's next frame paints what changed (the
    // row's tint and box, the counts, the button). The whole card painted
    // again is a second figure, for the worst case of a full repaint.
    bench::Samples ticks;
    bench::Samples wholeCard;
    for (int i = 0; i < 200; ++i) {
        const int group = i % groupCount;
        DecisionGroupCard* card = page.cards().at(group);
        QElapsedTimer clock;
        clock.start();
        page.viewModel()->toggleRow(group, i % 10);
        QCoreApplication::processEvents();
        ticks.add(clock.nsecsElapsed() / 1e6);
        wholeCard.add(bench::timedMs([card] { bench::renderOnce(card); }));
    }
    ticks.report("decisions plan: a tick re-rendering its group, to the painted frame", tickTargetMs);
    wholeCard.report("decisions plan: one group card painted whole", tickTargetMs);
    return 0;
}
