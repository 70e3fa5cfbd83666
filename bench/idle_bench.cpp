// What the signed-in client costs while nobody touches it: the real window
// (the application root with every feature, the shell and its floating
// composer) against the local stand-in backend started in this process.
// Four screens are each left alone for 10 s once they have settled (no
// toast left and no frame for 3 s, or 30 s gone by): the dashboard, a
// conversation with one answered turn, that conversation with a document
// open in the artifact panel, and the approvals page. For each it prints
// the CPU time used (the stand-in answering the client's calls included)
// and the widget paints beside their targets, the frames and the calls the
// stand-in answered; when a screen is not idle, what woke the event loop
// most (timers, queued calls, paints by class). The calls the stand-in
// refused while a screen settled are listed too (what the toasts on the
// way were about).
//
// Offscreen unless a display is set: `xvfb-run -a build/bench/idle_bench`
// runs it on an X server.

#include "account_state/auth_state.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app/artifact_panel_install.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "data/chat/chat_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "signed_in_shell.h"
#include "stand_in/stand_in_session.h"
#include "startup_probe.h"
#include "test_environment.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/app_theme.h"
#include "workspace/app_state.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int idleMs = 10'000;
// 1 % of one core over the idle period.
constexpr double cpuTargetSeconds = bench::targets::idleCpuPercent / 100.0 * idleMs / 1000.0;

using bench::cpuSeconds;
using bench::settle;

// Runs the event loop until `done` holds or `ms` passed; false on time-out.
bool settleUntil(const std::function<bool()>& done, int ms)
{
    return bench::settleUntil(done, ms, 50);
}

// Counts the paints of widgets and what the event loop delivered timer
// events and paints to, while it is armed.
class IdleWatch : public QObject {
public:
    bool armed = false;
    int paints = 0;
    int frames = 0; // paints of a top-level window: one frame each
    QHash<QString, int> timers;
    QHash<QString, int> queued; // queued calls (zero-delay single shots among them)
    QHash<QString, int> painted;
    QElapsedTimer since;
    QElapsedTimer clock; // runs from the start: when the last frame was painted
    qint64 lastFrameMs = 0;
    QList<int> framesBySecond; // frames in each second of the period

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            lastFrameMs = clock.elapsed();
        if (!armed)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            if (watched->isWidgetType()) {
                ++paints;
                ++painted[nameOf(watched)];
                if (static_cast<QWidget*>(watched)->isWindow()) {
                    ++frames;
                    const qsizetype second = qsizetype(since.elapsed() / 1000);
                    while (framesBySecond.size() <= second)
                        framesBySecond.append(0);
                    ++framesBySecond[second];
                }
            }
            break;
        case QEvent::Timer:
            ++timers[nameOf(watched)];
            break;
        case QEvent::MetaCall:
            ++queued[nameOf(watched)];
            break;
        default:
            break;
        }
        return false;
    }

    void reset()
    {
        paints = frames = 0;
        timers.clear();
        queued.clear();
        painted.clear();
        framesBySecond.clear();
        since.start();
    }

    static QString busiest(const QHash<QString, int>& counts)
    {
        QList<std::pair<int, QString>> sorted;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            sorted.append({ it.value(), it.key() });
        std::sort(
            sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList out;
        for (qsizetype i = 0; i < std::min<qsizetype>(4, sorted.size()); ++i)
            out << sorted[i].second + QStringLiteral(" ") + QString::number(sorted[i].first);
        return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
    }

private:
    static QString nameOf(const QObject* object)
    {
        QString name = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            name += QLatin1Char('#') + object->objectName();
        return name;
    }
};

// The stand-in's answers, as its console reports them ("GET /path -> 200").
struct CallLog {
    bool armed = false;
    QStringList calls;
    QStringList refused;
    void note(const QString& line)
    {
        const qsizetype arrow = line.lastIndexOf(QStringLiteral(" -> "));
        if (arrow < 0)
            return;
        const QString call = line.mid(QStringLiteral("[stand-in] ").size());
        if (armed)
            calls << call;
        const int status = line.mid(arrow + 4, 3).toInt();
        if (status >= 400 && !refused.contains(call))
            refused << call;
    }
};

// Waits until the toasts of the arrival are gone and no frame was painted
// for 3 s (at most 30 s), and says how long it took and what the stand-in
// refused meanwhile.
void settleScreen(const QWidget* window, IdleWatch& watch, CallLog& log)
{
    QElapsedTimer clock;
    clock.start();
    log.refused.clear();
    settle(500);
    settleUntil(
        [window, &watch] {
            const QList<ToastStack*> stacks = window->findChildren<ToastStack*>();
            const bool toasts = std::any_of(
                stacks.begin(), stacks.end(), [](const ToastStack* t) { return !t->isEmpty(); });
            return !toasts && watch.clock.elapsed() - watch.lastFrameMs >= 3000;
        },
        30'000);
    int shown = 0;
    for (const QWidget* w : window->findChildren<QWidget*>())
        shown += w->isVisible() ? 1 : 0;
    std::printf("  %s: %d widgets shown, settled after %.1f s\n",
        appRouter() ? qPrintable(appRouter()->currentLocation()) : "no router", shown,
        clock.elapsed() / 1000.0);
    for (const QString& call : log.refused)
        std::printf("  refused while settling: %s\n", qPrintable(call));
}

void measure(IdleWatch& watch, CallLog& log)
{
    log.calls.clear();
    log.armed = true;
    watch.reset();
    watch.armed = true;
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    settle(idleMs);
    const double used = (cpuSeconds() - before) * idleMs / double(wall.elapsed());
    watch.armed = false;
    log.armed = false;
    std::printf("  left alone for %d s\n", idleMs / 1000);
    const bool cpuMet = bench::report("  CPU time", used, "s", cpuTargetSeconds, bench::Better::lower, 3);
    const bool paintsMet
        = bench::report("  paints", watch.paints, "widget paints", 0, bench::Better::lower, 0);
    std::printf("  frames painted: %d\n", watch.frames);
    std::printf("  calls answered by the stand-in: %lld%s%s\n", static_cast<long long>(log.calls.size()),
        log.calls.isEmpty() ? "" : ": ", qPrintable(log.calls.mid(0, 6).join(QStringLiteral(", "))));
    if (!cpuMet || !paintsMet) {
        QStringList seconds;
        for (int n : watch.framesBySecond)
            seconds << QString::number(n);
        std::printf("  frames in each second: %s\n", qPrintable(seconds.join(QLatin1Char(' '))));
        std::printf("  timer events: %s\n", qPrintable(IdleWatch::busiest(watch.timers)));
        std::printf("  queued calls: %s\n", qPrintable(IdleWatch::busiest(watch.queued)));
        std::printf("  painted: %s\n", qPrintable(IdleWatch::busiest(watch.painted)));
    }
    std::fflush(stdout);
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

    StandInSession session;
    CallLog log;
    if (!bench::startStandIn(session, [&log](const QString& line) { log.note(line); }))
        return 0;
    bench::SignedInShell shell = bench::openSignedInShell(session);
    if (!shell.router)
        return 0;
    Router* router = shell.router;
    std::printf("platform: %s, window 1280x800, signed in as owner@vesk.local\n",
        qPrintable(QGuiApplication::platformName()));

    IdleWatch watch;
    watch.clock.start();
    app.installEventFilter(&watch);

    // The dashboard: its module stream answered, its tiles drawn.
    std::printf("signed-in dashboard\n");
    router->go(QStringLiteral("/dashboard"));
    settleScreen(shell.window.get(), watch, log);
    measure(watch, log);
    // The stand-in backend runs in this process: its share is in the figure.
    bench::report("  idle resident memory signed in on the dashboard (stand-in included)",
        startup_probe::residentMiB(), "MiB", bench::targets::idleMemoryMiB, bench::Better::lower, 1);
    std::printf(
        "  shared objects mapped: %lld\n", static_cast<long long>(startup_probe::sharedObjects().size()));

    // A conversation with one turn answered in full.
    std::printf("conversation with one answered turn\n");
    router->go(QStringLiteral("/conversation/new?query=Summarise%20my%20week"));
    const auto answered = [] {
        ChatService* chat = AppState::composerSession().chatService();
        return chat && !chat->messages().isEmpty() && !chat->isSending() && !chat->isStreaming();
    };
    if (!settleUntil(answered, 20'000))
        std::printf("  the turn was not answered\n");
    settleScreen(shell.window.get(), watch, log);
    measure(watch, log);

    // The same conversation with a document open in the artifact panel.
    std::printf("artifact panel: the conversation with a document open\n");
    ArtifactPanelController& panel = applicationArtifactPanel();
    ArtifactOpenRequest request;
    request.url = session.backend->baseUrl(StandInBackend::Host::api).toString()
        + QStringLiteral("/stand-in/artifacts/art-1");
    request.title = QStringLiteral("weekly-summary.md");
    request.openedFromConversationId = panel.activeConversationId();
    runDetached(panel.openFromUrl(request));
    if (!settleUntil([&panel] { return panel.openArtifact().has_value() && !panel.isLoading(); }, 20'000))
        std::printf("  the document did not open in the panel\n");
    settleScreen(shell.window.get(), watch, log);
    std::printf("  panel %s: %s\n", panel.isShown() ? "shown" : "NOT shown",
        panel.openArtifact() ? qPrintable(panel.openArtifact()->title) : "nothing open");
    measure(watch, log);

    // The approvals page.
    std::printf("approvals page\n");
    router->go(QStringLiteral("/approvals"));
    settleScreen(shell.window.get(), watch, log);
    measure(watch, log);

    app.removeEventFilter(&watch);
    shell.close();
    return 0;
}
