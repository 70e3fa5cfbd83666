// Prints how fast the decisions plan beat draws its largest plan: 12 groups
// of 15 rules from the plan's arrival to the first whole paint of the page
// (median and worst of 20 pages), and one tick re-rendering its group to the
// window's painted frame, with the card painted whole beside it (median and
// worst of 200 ticks), and one Tab step across the page with every group
// opened to its 15 rows, the Tab order first put back in the layouts' order
// when the focus chain changed, as the page's frame does before each step,
// with a full ordering alone beside it (what every step paid before the
// frame skipped an unchanged chain; median and worst of 300 steps, against
// a frame). Each against its target. Figures to watch; not a test. With
// DECISIONS_BENCH_FIRST_PAINT_ONLY set it stops after the first figure.

#include "bench_loop.h"
#include "bench_report.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/decisions_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "test_environment.h"
#include "ui/kit/kit_layouts.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QKeyEvent>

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
    AppTheme::loadFonts(); // the faces the running client paints with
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
    // Set for a profiler run over the first paint alone.
    if (qEnvironmentVariableIsSet("DECISIONS_BENCH_FIRST_PAINT_ONLY"))
        return 0;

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

    // Tab through the page with all 180 rows shown: each step is the key's
    // whole handling (the order put back, the focus moved, the column
    // scrolled to it) and the window's next frame.
    for (DecisionGroupCard* card : page.cards())
        card->expand();
    page.activateWindow();
    QApplication::setActiveWindow(&page);
    bench::settle(100);
    int rows = 0;
    for (DecisionGroupCard* card : page.cards())
        rows += card->shownRows();
    page.cards().first()->rowView(0)->checkBox()->setFocus(Qt::TabFocusReason);
    bench::settle(20);
    bench::Samples tabs;
    bench::Samples ordering;
    QWidget* frame = page.frame();
    int moved = 0;
    for (int i = 0; i < 300; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!from)
            break;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(from, &press);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        bench::paintWhatIsDirty();
        tabs.add(clock.nsecsElapsed() / 1e6);
        moved += QApplication::focusWidget() != from ? 1 : 0;
        ordering.add(bench::timedMs([frame] { KitLayouts::orderTabsByLayout(frame); }));
    }
    std::printf(
        "Tab steps: %d rows shown, %d of %d steps moved the focus\n", rows, moved, int(tabs.ms.size()));
    tabs.report("decisions plan, 180 rows: one Tab step, to the painted frame", tickTargetMs);
    ordering.report("decisions plan, 180 rows: a full Tab ordering alone", tickTargetMs);
    return 0;
}
