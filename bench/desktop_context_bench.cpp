// Prints what screen awareness costs on the UI thread: normalising,
// classifying and redacting a 64 KB window text (1,000 captures of mixed
// text), the engine's whole work for one capture (gate, valves, text,
// hash, event, queue in an on-disk buffer) on a host that answers at once,
// and pushing and peeking a batch of 20 in a full 500-event buffer (and the
// first peek after a start, which reads the entries from the file). Median
// and worst of each against its target; not a test.

#include "bench_report.h"
#include "data/desktop_context/desktop_context_fakes.h"
#include "data/desktop_context/desktop_context_service.h"
#include "data/desktop_context/desktop_context_text.h"
#include "platform/box_store.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    using namespace desktop_text;

    // 1. Text: what the engine does with a 64 KB capture.
    {
        bench::Samples samples;
        for (int i = 0; i < 1000; ++i) {
            const QString text = mixedText(i, 64 * 1024);
            samples.add(bench::timedMs([&] {
                const QString normalized = normalize(text);
                const QString kept
                    = normalized.size() > maxVisibleText ? normalize(text, maxVisibleText) : normalized;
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
    {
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
        bench::Samples samples;
        for (int i = 0; i < 1000; ++i) {
            host->reply.text = mixedText(10'000 + i, 12'000); // the host sends at most 12,000 characters
            DesktopContextForegroundInfo window;
            window.application = QStringLiteral("Editor");
            window.applicationId = QStringLiteral("gedit");
            window.windowTitle = QStringLiteral("notes ") + QString::number(i);
            host->switchTo(window);
            samples.add(bench::timedMs([&] { timeline.advance(DesktopContextService::debounceMs); }));
            timeline.advance(10'001 - DesktopContextService::debounceMs); // under the per-minute valve
        }
        samples.report("engine work per capture", 8.0);
    }

    // 3. The buffer: push 20 and peek them back in a full buffer.
    {
        BoxStore store;
        store.init(dir.filePath(QStringLiteral("buffer")));
        std::shared_ptr<Box> box = store.openBox(QStringLiteral("desktop_context_buffer"));
        DesktopContextBuffer buffer([box] { return box; });
        DesktopContextEvent event;
        event.capturedAt = QDateTime::currentDateTime();
        event.visibleText = mixedText(7, 8000);
        event.windowTitle = QStringLiteral("notes");
        for (int i = 0; i < DesktopContextBuffer::capacity; ++i)
            buffer.push(event, QStringLiteral("u1"));
        const QList<DesktopContextEvent> twenty(20, event);
        bench::Samples samples;
        bench::Samples pushes;
        bench::Samples peeks;
        bench::Samples oneByOne;
        bench::Samples removal;
        for (int round = 0; round < 200; ++round) {
            double pushMs = 0;
            double peekMs = 0;
            pushMs = bench::timedMs([&] { buffer.pushAll(twenty, QStringLiteral("u1")); });
            QList<BufferedEvent> batch;
            peekMs = bench::timedMs([&] { batch = buffer.peekBatch(20, event.capturedAt); });
            samples.add(pushMs + peekMs);
            pushes.add(pushMs);
            peeks.add(peekMs);
            // As captures arrive: one write each.
            oneByOne.add(bench::timedMs([&] {
                for (int i = 0; i < 20; ++i)
                    buffer.push(event, QStringLiteral("u1"));
            }));
            // An uploaded batch leaves the buffer in one write.
            QList<qint64> keys;
            for (const BufferedEvent& item : batch)
                keys << item.key;
            removal.add(bench::timedMs([&] { buffer.remove(keys); }));
        }
        // The first peek after a start reads the entries from the file.
        bench::Samples coldPeeks;
        for (int round = 0; round < 50; ++round) {
            DesktopContextBuffer reopened([box] { return box; });
            coldPeeks.add(bench::timedMs([&] { (void)reopened.peekBatch(20, event.capturedAt); }));
        }
        samples.report("push and peek 20 in a full 500-event buffer", 2.0);
        std::printf("of which pushing the 20 in one write, median: %.2f ms; peeking them, median: %.2f ms\n",
            pushes.median(), peeks.median());
        std::printf(
            "the first peek of 20 after a start (reading 20 entries of 8,000 characters from the file), "
            "median: %.2f ms\n",
            coldPeeks.median());
        std::printf(
            "for comparison, 20 single pushes in a full buffer, median: %.2f ms\n", oneByOne.median());
        removal.report("remove an uploaded batch of 20", 2.0);
    }
    return 0;
}
