// Prints what screen awareness costs on the UI thread: normalising,
// classifying and redacting a 64 KB window text (1,000 captures of mixed
// text), the engine's whole work for one capture (gate, valves, text,
// hash, event, queue in an on-disk buffer) on a host that answers at once,
// and pushing and peeking a batch of 20 in a full 500-event buffer (and the
// first peek after a start, which reads the entries from the file). Median
// and worst of each against its target; not a test.
//
// Captures come seconds apart, so the buffer's log is folded into its file
// in a quiet moment after a write once it holds a megabyte: here the quiet
// moment follows at once (its fold timed on its own), where the buffer waits
// a couple of seconds. The buffer's rounds are also run back to back, without a pause,
// where the write that takes the log past its limit folds it.
//
// desktop_context_bench [text] [engine] [buffer] runs only those parts.

#include "bench_report.h"
#include "data/desktop_context/desktop_context_fakes.h"
#include "data/desktop_context/desktop_context_service.h"
#include "data/desktop_context/desktop_context_text.h"
#include "platform/box.h"
#include "platform/box_store.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <sys/resource.h>

namespace {

QString mixedText(int seed, int size)
{
    QRandomGenerator random { quint32(seed) };
    static const QStringList words { QStringLiteral("quarterly"), QStringLiteral("plan"),
        QStringLiteral("the"), QStringLiteral("revenue"), QStringLiteral("meeting"), QStringLiteral("ward"),
        QStringLiteral("office"), QStringLiteral("notes"), QStringLiteral("review"),
        QStringLiteral("budget") };
    static const QStringList specials { QStringLiteral("4111 1111 1111 1111"),
        QStringLiteral("otp is 482913"), QStringLiteral("password=hunter2"),
        QStringLiteral("ghp_abcdefghijklmnopqrstuvwxyz12"),
        QStringLiteral("key Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"), QStringLiteral("ravi@okhdfcbank"),
        QStringLiteral("123-45-6789"), QStringLiteral("Account No. 123456789012"), QStringLiteral("********"),
        QStringLiteral("\u200B"), QStringLiteral("१२३"), QStringLiteral("\U0001F600") };
    QString text;
    text.reserve(size + 64);
    while (text.size() < size) {
        const int r = int(random.bounded(100));
        if (r < 6)
            text += specials.at(int(random.bounded(specials.size())));
        else
            text += words.at(int(random.bounded(words.size())));
        text
            += r % 9 == 0 ? QStringLiteral("\n") : (r % 7 == 0 ? QStringLiteral("\t ") : QStringLiteral(" "));
    }
    return text.left(size);
}

// A figure's wall-clock time and the thread's processor time: on a loaded
// machine the worst wall-clock times are mostly waits for a processor.
struct Timed {
    double wallMs = 0;
    double cpuMs = 0;
};

using bench::threadCpuMs;

// The thread's context switches so far: voluntary ones (it waited: for the
// disk, a lock, a sleep) and involuntary ones (another thread took its
// processor).
struct Switches {
    long waited = 0;
    long preempted = 0;
};

Switches threadSwitches()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return { usage.ru_nvcsw, usage.ru_nivcsw };
}

template<typename F> Timed timed(F&& f, Switches* switches = nullptr)
{
    const double cpuBefore = threadCpuMs();
    const Switches before = threadSwitches();
    Timed t;
    t.wallMs = bench::timedMs(std::forward<F>(f));
    t.cpuMs = threadCpuMs() - cpuBefore;
    if (switches) {
        const Switches after = threadSwitches();
        *switches = { after.waited - before.waited, after.preempted - before.preempted };
    }
    return t;
}

// The buffer's box folds its log as soon as the event loop is idle.
void foldWhenIdleAtOnce(Box& box)
{
    box.foldLogWhenIdle(0, DesktopContextBuffer::quietFoldBytes, DesktopContextBuffer::maxLogBytes);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    using namespace desktop_text;
    // Parts named on the command line ("text", "engine", "buffer") run
    // alone, for a profiler; all of them without.
    const QStringList only = app.arguments().mid(1);
    const auto runs
        = [&only](const char* part) { return only.isEmpty() || only.contains(QLatin1String(part)); };

    // 1. Text: what the engine does with a 64 KB capture.
    if (runs("text")) {
        bench::Samples samples;
        for (int i = 0; i < 1000; ++i) {
            const QString text = mixedText(i, 64 * 1024);
            samples.add(bench::timedMs([&] {
                const QString normalized = normalize(text);
                const QString kept = cutAtWord(normalized, maxVisibleText);
                classify(QStringLiteral("docs.example.com"), QStringLiteral("Quarterly plan"),
                    QStringLiteral("Editor"));
                const RedactionResult result = redact(kept);
                (void)result;
            }));
        }
        samples.report("normalise, classify and redact 64 KB", 5.0);
    }

    QTemporaryDir dir;

    // 2. The engine's work per capture, the host answering at once.
    if (runs("engine")) {
        FakeTimeline timeline;
        DesktopContextService::Deps deps;
        auto channel = std::make_unique<FakeChannel>();
        FakeChannel* host = channel.get();
        deps.channel = std::move(channel);
        deps.api = std::make_unique<FakeApi>();
        BoxStore store;
        store.init(dir.filePath(QStringLiteral("engine")));
        std::shared_ptr<Box> box = store.openBox(QStringLiteral("desktop_context_buffer"));
        deps.buffer = std::make_unique<DesktopContextBuffer>([box] { return box; });
        deps.runtime = timeline.runtime();
        deps.currentUserId = [] { return QStringLiteral("u1"); };
        DesktopContextService engine(std::move(deps));
        bool enabled = false;
        auto start = [&]() -> QCoro::Task<> {
            co_await engine.enable();
            enabled = true;
        };
        start();
        while (!enabled)
            app.processEvents();
        engine.buffer().initialize();
        foldWhenIdleAtOnce(*box);
        bench::Samples samples;
        bench::Samples cpuSamples;
        bench::Samples folds;
        int slow = 0;
        int slowWaited = 0;
        int slowPreempted = 0;
        double slowOffCpuMs = 0;
        long allWaited = 0;
        for (int i = 0; i < 1000; ++i) {
            host->reply.text = mixedText(10'000 + i, 12'000); // the host sends at most 12,000 characters
            DesktopContextForegroundInfo window;
            window.application = QStringLiteral("Editor");
            window.applicationId = QStringLiteral("gedit");
            window.windowTitle = QStringLiteral("notes ") + QString::number(i);
            host->switchTo(window);
            Switches switches;
            const Timed capture
                = timed([&] { timeline.advance(DesktopContextService::debounceMs); }, &switches);
            samples.add(capture.wallMs);
            cpuSamples.add(capture.cpuMs);
            // A slow capture that used little processor time either waited
            // (a voluntary switch: the disk, a lock) or stood in line for a
            // processor (an involuntary one).
            if (capture.wallMs > 4.0) {
                ++slow;
                slowWaited += switches.waited > 0;
                slowPreempted += switches.preempted > 0;
                slowOffCpuMs += capture.wallMs - capture.cpuMs;
            }
            allWaited += switches.waited;
            timeline.advance(10'001 - DesktopContextService::debounceMs); // under the per-minute valve
            folds.add(bench::timedMs([&] { app.processEvents(); }));
        }
        samples.report("engine work per capture", 8.0);
        cpuSamples.report("engine work per capture, the UI thread's processor time", 8.0);
        std::printf("captures over 4 ms of wall time: %d (off the processor %.2f ms on average); of them, "
                    "%d waited (a voluntary switch) and %d were preempted (an involuntary one); voluntary "
                    "switches in all 1,000 captures: %ld\n",
            slow, slow ? slowOffCpuMs / slow : 0.0, slowWaited, slowPreempted, allWaited);
        std::printf("the quiet moment after a capture (the log folded into the file), median: %.2f ms, "
                    "worst: %.2f ms\n",
            folds.median(), folds.worst());
    }

    // 3. The buffer: push 20 and peek them back in a full buffer, with a
    // quiet moment after each round and then without.
    for (const bool quiet : { true, false }) {
        if (!runs("buffer"))
            break;
        BoxStore store;
        store.init(dir.filePath(quiet ? QStringLiteral("buffer") : QStringLiteral("buffer-no-pause")));
        std::shared_ptr<Box> box = store.openBox(QStringLiteral("desktop_context_buffer"));
        DesktopContextBuffer buffer([box] { return box; });
        buffer.initialize();
        if (quiet)
            foldWhenIdleAtOnce(*box);
        DesktopContextEvent event;
        event.capturedAt = QDateTime::currentDateTime();
        event.visibleText = mixedText(7, 8000);
        event.windowTitle = QStringLiteral("notes");
        for (int i = 0; i < DesktopContextBuffer::capacity; ++i)
            buffer.push(event, QStringLiteral("u1"));
        app.processEvents();
        const QList<DesktopContextEvent> twenty(20, event);
        bench::Samples samples;
        bench::Samples pushes;
        bench::Samples peeks;
        bench::Samples oneByOne;
        bench::Samples removal;
        bench::Samples folds;
        bench::Samples cpuSamples;
        for (int round = 0; round < 200; ++round) {
            double pushMs = 0;
            double peekMs = 0;
            const Timed push = timed([&] { buffer.pushAll(twenty, QStringLiteral("u1")); });
            pushMs = push.wallMs;
            QList<BufferedEvent> batch;
            const Timed peek = timed([&] { batch = buffer.peekBatch(20, event.capturedAt); });
            peekMs = peek.wallMs;
            samples.add(pushMs + peekMs);
            cpuSamples.add(push.cpuMs + peek.cpuMs);
            pushes.add(pushMs);
            peeks.add(peekMs);
            if (quiet)
                folds.add(bench::timedMs([&] { app.processEvents(); }));
            // As captures arrive: one write each.
            double single = 0;
            for (int i = 0; i < 20; ++i) {
                single += bench::timedMs([&] { buffer.push(event, QStringLiteral("u1")); });
                if (quiet)
                    app.processEvents();
            }
            oneByOne.add(single);
            // An uploaded batch leaves the buffer in one write.
            QList<qint64> keys;
            for (const BufferedEvent& item : batch)
                keys << item.key;
            removal.add(bench::timedMs([&] { buffer.remove(keys); }));
            if (quiet)
                app.processEvents();
        }
        if (!quiet) {
            std::printf("back to back, without a quiet moment: push and peek 20, median: %.2f ms, worst: "
                        "%.2f ms\n",
                samples.median(), samples.worst());
            break;
        }
        // The first peek after a start reads the entries from the file.
        bench::Samples coldPeeks;
        for (int round = 0; round < 50; ++round) {
            DesktopContextBuffer reopened([box] { return box; });
            coldPeeks.add(bench::timedMs([&] { (void)reopened.peekBatch(20, event.capturedAt); }));
        }
        samples.report("push and peek 20 in a full 500-event buffer", 2.0);
        const std::vector<double> cpuByRound = cpuSamples.ms;
        cpuSamples.report("push and peek 20, the thread's processor time", 2.0);
        {
            // How rare the slow rounds are, and where they fall.
            std::vector<double> sorted = cpuByRound;
            std::sort(sorted.begin(), sorted.end());
            const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 2.0; });
            std::printf("push and peek 20, processor time over 2 ms: %d of %d rounds (rounds:", int(over),
                int(sorted.size()));
            for (std::size_t i = 0; i < cpuByRound.size(); ++i) {
                if (cpuByRound[i] > 2.0)
                    std::printf(" %d", int(i));
            }
            std::printf("); 99th percentile: %.2f ms; round 0 (the first push after the start): %.2f ms\n",
                sorted[sorted.size() * 99 / 100], cpuByRound.front());
        }
        std::printf("of which pushing the 20 in one write, median: %.2f ms; peeking them, median: %.2f ms\n",
            pushes.median(), peeks.median());
        std::printf("the quiet moment after a round (the log folded into the file), median: %.2f ms, worst: "
                    "%.2f ms\n",
            folds.median(), folds.worst());
        std::printf(
            "the first peek of 20 after a start (reading 20 entries of 8,000 characters from the file), "
            "median: %.2f ms\n",
            coldPeeks.median());
        std::printf("for comparison, 20 single pushes in a full buffer (each followed by its quiet "
                    "moment, not timed), median: %.2f ms\n",
            oneByOne.median());
        removal.report("remove an uploaded batch of 20", 2.0);
    }
    return 0;
}
