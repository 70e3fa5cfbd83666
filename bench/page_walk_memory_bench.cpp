// What a long use leaves behind: the real window (the application root with
// every feature, the shell and its floating composer) against the local
// stand-in backend started in this process, walked through every page the
// rail leads to (each rail icon's page and every entry of the menus in the
// middle column) at three zooms (0.6, 1.0, 2.0), five times over. After each
// pass it goes back to the dashboard at zoom 1.0, lets what was left for
// deletion go, and prints the process's resident and anonymous memory (from
// /proc/self/smaps_rollup), before and after handing freed heap back to the
// system (malloc_trim), with the widgets and objects alive. The first pass
// fills what the client keeps on purpose (caches, fonts, loaded modules);
// what grows after it is what the walk leaks. The stand-in backend runs in
// this process: its share is in the figures.
//
// Offscreen unless a display is set: `xvfb-run -a build/bench/page_walk_memory_bench`
// runs it on an X server. `--passes N` and `--quick` (the first eight
// pages only) shorten it; `--keep` ends it without tearing the window down
// or destroying the statics.

#include "app/app_root.h"
#include "app/app_window.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "bench_loop.h"
#include "navigation/router.h"
#include "rail_pages.h"
#include "signed_in_shell.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double zooms[] = { 0.6, 1.0, 2.0 };

struct Memory {
    double residentMiB = 0;
    double anonymousMiB = 0;
};

// Resident and anonymous memory of the whole process.
Memory memoryNow()
{
    Memory m;
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto kib = [&line] { return line.simplified().split(' ').value(1).toDouble() / 1024.0; };
        if (line.startsWith("Rss:"))
            m.residentMiB = kib();
        else if (line.startsWith("Anonymous:"))
            m.anonymousMiB = kib();
    }
    return m;
}

void setZoom(double factor)
{
    ZoomProvider& zoom = ZoomProvider::instance();
    zoom.reset();
    const int steps = int(std::lround((factor - ZoomProvider::resetFactor) / ZoomProvider::step));
    for (int i = 0; i < std::abs(steps); ++i)
        steps > 0 ? zoom.zoomIn() : zoom.zoomOut();
}

// Shows one page and waits until it has come to rest: its loads answered
// and no frame asked for 300 ms (3 s at most).
void visit(Router* router, QWidget* window, const QString& route)
{
    router->go(route);
    bench::settle(150);
    bench::settleUntilQuiet(window, 300, 3000);
}

void report(const char* when, QWidget* window)
{
    // What the pages left for deletion goes, as on the application's own
    // loop after a navigation.
    for (int i = 0; i < 3; ++i)
        bench::settle(100);
    const Memory before = memoryNow();
    malloc_trim(0);
    const Memory trimmed = memoryNow();
    // The heap the process holds in blocks it uses: what a leak grows, apart
    // from how the allocator keeps its free room.
    const double inUseMiB = double(mallinfo2().uordblks) / (1024.0 * 1024.0);
    std::printf(
        "%-14s resident %6.1f MiB  anonymous %6.1f MiB  | after malloc_trim: resident %6.1f MiB  "
        "anonymous %6.1f MiB  heap in use %6.1f MiB  | widgets %5lld  objects under the window %6lld  "
        "under the application %5lld\n",
        when, before.residentMiB, before.anonymousMiB, trimmed.residentMiB, trimmed.anonymousMiB, inUseMiB,
        static_cast<long long>(QApplication::allWidgets().size()),
        static_cast<long long>(window->findChildren<QObject*>().size()),
        static_cast<long long>(qApp->findChildren<QObject*>().size()));
    std::fflush(stdout);
}

// The widget classes that are alive, most first: what a pass that grows
// left behind.
QHash<QString, int> widgetCensus()
{
    QHash<QString, int> counts;
    for (const QWidget* w : QApplication::allWidgets())
        ++counts[QString::fromLatin1(w->metaObject()->className())];
    // And the objects held by the application object (event filters,
    // services), which outlive every page.
    for (const QObject* o : qApp->findChildren<QObject*>())
        ++counts[QStringLiteral("application's ") + QString::fromLatin1(o->metaObject()->className())];
    return counts;
}

void printGrowth(const QHash<QString, int>& before, const QHash<QString, int>& after)
{
    QList<std::pair<int, QString>> grown;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const int delta = it.value() - before.value(it.key());
        if (delta > 0)
            grown.append({ delta, it.key() });
    }
    std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, grown.size()); ++i)
        shown << grown[i].second + QStringLiteral(" +") + QString::number(grown[i].first);
    if (!shown.isEmpty())
        std::printf("               what grew: %s\n", qPrintable(shown.join(QStringLiteral(", "))));
}

} // namespace

int main(int argc, char** argv)
{
    // HOME and the XDG folders in a temporary folder: nothing of the user's.
    TestEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    int passes = 5;
    bool quick = false;
    bool keep = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--passes") && i + 1 < args.size())
            passes = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--quick"))
            quick = true;
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
    }

    StandInSession session;
    if (!bench::startStandIn(session))
        return 0;
    // The session's helper keeps every debug line the client prints, which a
    // long walk would count as the client's growth: the lines go nowhere
    // here but to the client's own console log.
    setDebugPrint([](const QString&) {});
    bench::SignedInShell shell = bench::openSignedInShell(session);
    if (!shell.router)
        return 0;
    Router* router = shell.router;
    QStringList pages = test_pages::railPages();
    if (quick)
        pages = pages.mid(0, 8);
    std::printf("platform: %s, window 1280x800, signed in as owner@vesk.local\n",
        qPrintable(QGuiApplication::platformName()));
    std::printf("%lld pages at zooms 0.6, 1.0 and 2.0, %d passes: %s\n", static_cast<long long>(pages.size()),
        passes, qPrintable(pages.join(QStringLiteral(" "))));

    setZoom(1.0);
    visit(router, shell.window.get(), QStringLiteral("/dashboard"));
    report("signed in", shell.window.get());
    QHash<QString, int> census = widgetCensus();
    QElapsedTimer clock;
    clock.start();
    for (int pass = 1; pass <= passes; ++pass) {
        for (const double factor : zooms) {
            setZoom(factor);
            for (const QString& route : pages)
                visit(router, shell.window.get(), route);
        }
        setZoom(1.0);
        visit(router, shell.window.get(), QStringLiteral("/dashboard"));
        const QByteArray label = QByteArray("after pass ") + QByteArray::number(pass);
        report(label.constData(), shell.window.get());
        const QHash<QString, int> now = widgetCensus();
        if (pass > 1)
            printGrowth(census, now);
        census = now;
    }
    std::printf("walked for %.0f s\n", clock.elapsed() / 1000.0);
    // Ends with everything the walk left still held, for a heap profiler to
    // report as not freed (two runs of different lengths, compared, show
    // what grows with the passes): no static's destructor runs, so what the
    // function-level caches and Qt's global ones hold is reported too.
    if (keep) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }

    shell.close();
    return 0;
}
