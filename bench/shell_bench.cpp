// The desktop shell's own cost: switching between two pages of the shell
// (from the router call until the window's next frame is painted, less the
// time the pages' own builders took) and the CPU the shell uses while
// nothing changes on screen. Prints the median and maximum switch cost in
// milliseconds and the idle CPU share over a few seconds.

#include "account_state/auth_state.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "config/env_config.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/memory_window_manager.h"
#include "shell/app_router.h"
#include "shell/app_sidebar.h"
#include "shell/page_scaffold.h"
#include "shell/team_and_scope_slots.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int switches = 40;
double builderMs = 0; // time spent inside the pages' own builders

// A page of the size of a real one: a chrome title and a grid of labels.
QWidget* page(const RouteState& state)
{
    QElapsedTimer clock;
    clock.start();
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    for (int i = 0; i < 40; ++i)
        grid->addWidget(new KitLabel(QStringLiteral("%1 cell %2").arg(state.path).arg(i)), i / 4, i % 4);
    PageChrome chrome;
    chrome.title = state.path.mid(1);
    auto* scaffold = new PageScaffold(body, chrome);
    builderMs += clock.nsecsElapsed() / 1e6;
    return scaffold;
}

using bench::cpuSeconds;
using bench::settle;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
    for (const char* path : { "/tasks", "/goals", "/conversation/:id" })
        RouteRegistry::setPage(QString::fromLatin1(path), page);
    // The shell as the application has it: conversation sidebar, team pill
    // and scope column. Their loads go to a closed loopback port and fail at once.
    const QString closed = QStringLiteral("http://127.0.0.1:9");
    EnvConfig::overrideBaseUrlsForTesting(closed, closed, closed, closed);
    installSidebarSlot();
    installTeamAndScopeSlots();

    AppRouter::Built built = AppRouter::createRouter();
    std::unique_ptr<QWidget> frame(built.frame);
    frame->resize(1280, 800);
    frame->show();
    authState().setAuthenticated(true);
    built.router->go(QStringLiteral("/tasks"));
    settle(500);
    const auto measure = [&](const QString& first, const QString& second, const char* what) {
        std::vector<double> costs;
        for (int i = 0; i < switches; ++i) {
            const QString target = i % 2 ? first : second;
            builderMs = 0;
            QElapsedTimer clock;
            clock.start();
            built.router->go(target);
            // Layout, the after-frame work (the top bar's rebuild) and the
            // repaint of what changed, into the window's backing store.
            for (int pass = 0; pass < 3; ++pass)
                QApplication::processEvents();
            costs.push_back(clock.nsecsElapsed() / 1e6 - builderMs);
            settle(150);
        }
        std::sort(costs.begin(), costs.end());
        std::printf("shell page switch beyond the page's build, %s (1280x800, %d runs)\n", what, switches);
        bench::report(
            "  median", costs[costs.size() / 2], "ms", bench::targets::pageSwitchMs, bench::Better::lower, 1);
        bench::report("  max", costs.back(), "ms", bench::targets::pageSwitchMs, bench::Better::lower, 1);
    };
    measure(QStringLiteral("/tasks"), QStringLiteral("/goals"), "menu column");
    measure(QStringLiteral("/conversation/a"), QStringLiteral("/conversation/b"), "conversation sidebar");

    settle(1000);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    settle(5000);
    const double share = (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9) * 100.0;
    std::printf("shell idle CPU (rail, sidebar, top bar) over %.1f s\n", wall.nsecsElapsed() / 1e9);
    bench::report("  share of one core", share, "%", bench::targets::idleCpuPercent);

    authState().setAuthenticated(false);
    settle(100);
    setAppRouter(nullptr);
    return 0;
}
