// Cold start of the client to the first painted frame of the sign-in page,
// and resident memory once idle. Runs the real start-up in child processes
// (each a cold start of this binary, from the moment it is spawned), each
// paired with a cold start of a bare Qt window (bench/bare_window.cpp), and
// prints the median and the worst of the runs beside their targets: the
// times, their paired ratio, the shared objects mapped at the first frame
// (/proc/self/maps), whether an OpenGL context was made, and the idle memory
// signed out; and, without a target, how much of each start passed before
// main(). Each run also starts the bare window with shared OpenGL
// contexts chosen before its application object (what setting
// Qt::AA_ShareOpenGLContexts at start costs), and with one line of text (the
// bare window draws none, so it paints before Qt reads the system's font
// configuration and fills its font database; no target). VESK_BENCH_RUNS
// sets the number of pairs (7); VESK_BENCH_LIST_OBJECTS lists the objects
// mapped.
// Each pair is followed by a later start: the client started again in the
// profile its first start left, paired with a bare window of its own.
#include "app/startup.h"
#include "bench_report.h"
#include "startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

namespace {

using bench::median;
using startup_probe::monotonicNs;

bool insideSignInPage(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (qstrcmp(o->metaObject()->className(), "LoginScreen") == 0)
            return true;
    }
    return false;
}

// Notes the moment the first paint of a widget of the sign-in page has been
// flushed (the turn of the event loop after that paint).
class SignInPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (_seen || event->type() != QEvent::Paint || !watched->isWidgetType() || !insideSignInPage(watched))
            return false;
        _seen = true;
        // Idle for two seconds after the frame, then read the memory.
        startup_probe::afterThisTurn([] { startup_probe::reportFrameAndQuit(monotonicNs()); });
        return false;
    }

private:
    bool _seen = false;
};

int child(int argc, char** argv)
{
    startup_probe::noteMain();
    SignInPaintWatch watch;
    StartupHooks hooks;
    hooks.onApplicationCreated = [&watch] { qApp->installEventFilter(&watch); };
    return runMain(argc, argv, hooks);
}

struct Run {
    double frameMs = 0;
    double residentMiB = 0;
    double objectsAtFrame = 0;
    double objectsIdle = 0;
    double openGlContext = 0;
    // From the spawn to main(): the dynamic loader and the static
    // initialisers.
    double mainMs = 0;
};

// One cold start of `program` in `homePath`, or in a fresh temporary HOME
// when it is empty; nullopt when it did not report a frame.
std::optional<Run> startOnce(
    const QString& program, const QStringList& arguments, const QString& homePath = {})
{
    QTemporaryDir fresh;
    const QString home = homePath.isEmpty() ? fresh.path() : homePath;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // No keyring answers, on a display as offscreen: without a session bus
    // the keyring's library would start one for the display, whose keyring
    // then asks on screen for a password to make its first collection and
    // holds the start for the keychain's 20 s wait.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + home + QStringLiteral("/no-session-bus"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (qEnvironmentVariableIsSet("VESK_BENCH_LIST_OBJECTS"))
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawned = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return std::nullopt;
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> parts = lines.value(lines.size() - 1).split(' ');
    bool ok = false;
    const qint64 painted = parts.value(0).toLongLong(&ok);
    if (!ok || parts.size() < 5) {
        std::fprintf(stderr, "%s printed no frame\n", qPrintable(program));
        return std::nullopt;
    }
    const qint64 mainAt = parts.value(5).toLongLong();
    return Run { (painted - spawned) / 1e6, parts.value(1).toDouble(), parts.value(2).toDouble(),
        parts.value(3).toDouble(), parts.value(4).toDouble(), mainAt > 0 ? (mainAt - spawned) / 1e6 : 0 };
}

} // namespace

// Each run starts the bare window and the client one after the other (the
// order alternating), so that both see the same machine load; the ratio is
// taken per pair.
int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    const int runs = qEnvironmentVariableIntValue("VESK_BENCH_RUNS") > 0
        ? qEnvironmentVariableIntValue("VESK_BENCH_RUNS")
        : 7;
    const QString client = QString::fromLocal8Bit(argv[0]);
    const QString bare = QStringLiteral(VESK_BARE_WINDOW);
    QList<double> frames, bareFrames, ratios, memory, bareMemory, objects, objectsIdle, bareObjects;
    QList<double> mains, bareMains, afterMains, bareAfterMains;
    QList<double> glFrames, glMemory, glObjects, contexts, laterFrames, laterRatios, textFrames, textRatios;
    int lostPairs = 0;
    for (int i = 0; i < runs; ++i) {
        std::optional<Run> a, b;
        if (i % 2 == 0) {
            a = startOnce(bare, {});
            b = startOnce(client, { QStringLiteral("--child") });
        } else {
            b = startOnce(client, { QStringLiteral("--child") });
            a = startOnce(bare, {});
        }
        const std::optional<Run> gl = startOnce(bare, { QStringLiteral("--share-opengl-contexts") });
        const std::optional<Run> text = startOnce(bare, { QStringLiteral("--with-text") });
        if (text && b) {
            textFrames << text->frameMs;
            textRatios << b->frameMs / text->frameMs;
        }
        // A later start: the profile a first start left behind (its settings
        // written, the one-time keyring reset done), as a person starts the
        // client from the second time on; paired with a bare window of its own.
        QTemporaryDir profile;
        const std::optional<Run> first = startOnce(client, { QStringLiteral("--child") }, profile.path());
        const std::optional<Run> later
            = first ? startOnce(client, { QStringLiteral("--child") }, profile.path()) : std::nullopt;
        const std::optional<Run> laterBare = later ? startOnce(bare, {}) : std::nullopt;
        if (later && laterBare) {
            laterFrames << later->frameMs;
            laterRatios << later->frameMs / laterBare->frameMs;
        }
        // A start that did not report (stopped at 30 s on a loaded machine)
        // loses its pair, not the figures of the others.
        if (!a || !b || !gl) {
            ++lostPairs;
            continue;
        }
        glFrames << gl->frameMs;
        glMemory << gl->residentMiB;
        glObjects << gl->objectsAtFrame;
        contexts << b->openGlContext;
        bareFrames << a->frameMs;
        bareMains << a->mainMs;
        mains << b->mainMs;
        bareAfterMains << a->frameMs - a->mainMs;
        afterMains << b->frameMs - b->mainMs;
        bareMemory << a->residentMiB;
        bareObjects << a->objectsAtFrame;
        frames << b->frameMs;
        memory << b->residentMiB;
        objects << b->objectsAtFrame;
        objectsIdle << b->objectsIdle;
        ratios << b->frameMs / a->frameMs;
    }
    std::printf("platform: %s, %d paired runs, %d of them lost to a start that did not report\n",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "display" : qgetenv("QT_QPA_PLATFORM").constData(), runs,
        lostPairs);
    if (frames.isEmpty())
        return 1;
    std::printf("bare Qt window to its first painted frame, median: %.2f ms, resident %.1f MiB, %.0f shared "
                "objects\n",
        median(bareFrames), median(bareMemory), median(bareObjects));
    std::printf("bare Qt window with Qt::AA_ShareOpenGLContexts set at start, median: %.2f ms, resident %.1f "
                "MiB, %.0f shared objects (+%.2f ms, +%.1f MiB against the bare window)\n",
        median(glFrames), median(glMemory), median(glObjects), median(glFrames) - median(bareFrames),
        median(glMemory) - median(bareMemory));
    if (!textFrames.isEmpty())
        std::printf(
            "bare Qt window with one line of text, median: %.2f ms (+%.2f ms against the bare window, "
            "which paints before any font is read); the client against it, paired ratio, median: "
            "%.2f x (no target)\n",
            median(textFrames), median(textFrames) - median(bareFrames), median(textRatios));
    std::printf("spawn to main() (the dynamic loader mapping and relocating the shared objects, and the "
                "static initialisers), median: the client %.2f ms, the bare window %.2f ms; main() to the "
                "first painted frame: the client %.2f ms, the bare window %.2f ms (no target)\n",
        median(mains), median(bareMains), median(afterMains), median(bareAfterMains));
    bench::report("cold start to the sign-in page's first painted frame, median", median(frames), "ms",
        bench::targets::coldStartMs);
    bench::report("cold start to the sign-in page's first painted frame, worst",
        *std::max_element(frames.begin(), frames.end()), "ms", bench::targets::coldStartMs);
    bench::report("start to the sign-in page against a bare Qt window, paired ratio, median", median(ratios),
        "x", bench::targets::startupRatioToBareWindow);
    bench::report("start to the sign-in page against a bare Qt window, paired ratio, worst",
        *std::max_element(ratios.begin(), ratios.end()), "x", bench::targets::startupRatioToBareWindow);
    if (!laterRatios.isEmpty()) {
        bench::report(
            "a later start (the profile of an earlier one) to the sign-in page's first painted frame, "
            "median",
            median(laterFrames), "ms", bench::targets::coldStartMs);
        bench::report("a later start against a bare Qt window, paired ratio, median", median(laterRatios),
            "x", bench::targets::startupRatioToBareWindow);
        bench::report("a later start against a bare Qt window, paired ratio, worst",
            *std::max_element(laterRatios.begin(), laterRatios.end()), "x",
            bench::targets::startupRatioToBareWindow);
    }
    bench::report("shared objects mapped at the sign-in page's first frame", median(objects), "",
        bench::targets::startupSharedObjects, bench::Better::lower, 0);
    std::printf("shared objects mapped once idle on the sign-in page: %.0f\n", median(objectsIdle));
    bench::report("runs in which the client made an OpenGL context by the time it idles on the sign-in page",
        std::accumulate(contexts.begin(), contexts.end(), 0.0), "", 0, bench::Better::lower, 0);
    bench::report("idle resident memory signed out, median", median(memory), "MiB",
        bench::targets::idleMemorySignedOutMiB, bench::Better::lower, 1);
    bench::report("idle resident memory signed out, worst", *std::max_element(memory.begin(), memory.end()),
        "MiB", bench::targets::idleMemorySignedOutMiB, bench::Better::lower, 1);
    return 0;
}
