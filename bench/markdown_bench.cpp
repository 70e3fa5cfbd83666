// Prints how long the markdown component takes to show the first screen of
// a 5,000-line document (headings, lists, tables, code) and to lay out all
// of it, offscreen; what one streamed update of a reply costs at its start
// and at about 160 KB; the progressive layout of 160 KB and of a document a
// hundred times larger; and laying a 1,000-row table out again at a new
// width; the peak memory of the large layout; and, for the forms the parser
// once took seconds on, the longest time the UI thread is held and the
// total, given at once and streamed (VESK_BENCH_WORST_ONLY=1 prints only
// these). Figures to watch, each with its target; not a test.

#include "bench_report.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_items.h"
#include "ui/markdown/markdown_pre_pass.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "../tests/support/process_memory.h"

// Under `valgrind --tool=callgrind --instr-atstart=no` only the first
// screens are counted; outside valgrind these are no-ops.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VESK_FIRST_SCREEN_BEGIN() CALLGRIND_START_INSTRUMENTATION
#define VESK_FIRST_SCREEN_END() CALLGRIND_STOP_INSTRUMENTATION
#else
#define VESK_FIRST_SCREEN_BEGIN() ((void)0)
#define VESK_FIRST_SCREEN_END() ((void)0)
#endif

namespace {

QString document(int lines)
{
    QStringList out;
    int section = 0;
    while (out.size() < lines) {
        ++section;
        out << QStringLiteral("## Section %1: quarterly review").arg(section) << QString();
        out << QStringLiteral(
            "This section looks at **reach**, *engagement* and `conversion` for the period, "
            "with a [link to the dashboard](https://example.com/d/%1) and notes.")
                   .arg(section)
            << QString();
        for (int i = 0; i < 6; ++i)
            out << QStringLiteral("- Point %1 of section %2, with a few more words so that it wraps")
                       .arg(i)
                       .arg(section);
        out << QString();
        out << QStringLiteral("| Channel | Reach | Change | Owner |") << QStringLiteral("|---|--:|:-:|---|");
        for (int i = 0; i < 8; ++i)
            out << QStringLiteral("| Channel %1 | %2 | +%3 %% | Team %4 |")
                       .arg(i)
                       .arg(1000 * i + section)
                       .arg(i)
                       .arg(section % 7);
        out << QString();
        out << QStringLiteral("```python");
        for (int i = 0; i < 8; ++i)
            out << QStringLiteral("def metric_%1(x):  # compute").arg(i)
                << QStringLiteral("    return x * %1").arg(i);
        out << QStringLiteral("```") << QString();
        out << QStringLiteral("> A quote to close the section, with emphasis on *what matters*.")
            << QString();
    }
    out = out.mid(0, lines);
    return out.join(QLatin1Char('\n'));
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1.0e6;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// A reply as the assistant writes it, at least `size` characters long.
QString reply(qsizetype size)
{
    QString text;
    for (int section = 1; text.size() < size; ++section) {
        text += QStringLiteral("## Part %1\n\nThe figures for this part show **steady growth** in `reach`, "
                               "with [the details](https://example.com/p/%1) further down.\n\n")
                    .arg(section);
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("- Point %1 of part %2, with enough words to wrap once\n")
                        .arg(i)
                        .arg(section);
        text += QStringLiteral("\n| Channel | Reach | Change |\n|---|--:|:-:|\n");
        for (int i = 0; i < 5; ++i)
            text += QStringLiteral("| Channel %1 | %2 | +%3 %% |\n").arg(i).arg(100 * i + section).arg(i);
        text += QStringLiteral("\n```python\ndef part_%1(x):\n    return x * %1\n```\n\n").arg(section);
    }
    return text;
}

using bench::threadCpuMs;

// The median CPU time of one streamed update of `widget`, from `start`
// characters of `text` on: the change applied, laid out and the changed
// part repainted, with the end of the reply in view.
double streamedUpdateMs(
    QScrollArea* area, UnifiedMarkdownWidget* widget, const QString& text, qsizetype start, int updates)
{
    widget->setData(text.left(start));
    widget->flushPendingUpdate();
    // A reply that streamed up to here was laid out as it came.
    for (MarkdownBlocksView* view : widget->views())
        view->completeLayout();
    QApplication::processEvents();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    std::vector<double> costs;
    qsizetype end = start;
    for (int i = 0; i < updates; ++i) {
        end += 5; // a token of a few characters
        const QString data = text.left(end);
        const double before = threadCpuMs();
        widget->setData(data);
        widget->flushPendingUpdate();
        QApplication::processEvents();
        costs.push_back(threadCpuMs() - before);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

// CPU time from the text given to the last block laid out, the event loop
// running as it does on screen.
double progressiveLayoutMs(const QString& text, QWidget* parent)
{
    auto* view = new MarkdownBlocksView(parent);
    view->resize(900, 900);
    view->show();
    const double before = threadCpuMs();
    view->setMarkdown(text);
    view->heightForWidth(900);
    while (!view->isParseComplete() || !view->isLayoutComplete())
        QApplication::processEvents();
    const double elapsed = threadCpuMs() - before;
    delete view;
    return elapsed;
}

// The peak resident memory of the process since the last reset, in MiB.
double peakMemoryMiB()
{
    return std::max(0.0, process_memory::residentBytes("VmHWM:")) / (1024.0 * 1024.0);
}

// The forms the parser once took seconds on: a run of "![[]()" (each image
// left open while a link closes after it), a table whose rows hold 30,000
// pipes each, and a run of "a@" (each '@' a mail address to look for).
QString imageLinkRun(qsizetype size)
{
    const QString unit = QStringLiteral("![[]()");
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

QString wideTable()
{
    QString text = QStringLiteral("| a | b |\n|---|---|\n");
    for (int row = 0; row < 10; ++row)
        text += QString(30000, QLatin1Char('|')) + QLatin1Char('\n');
    return text;
}

// The longest time the UI thread was held at once and the time of the
// whole, in milliseconds.
struct Stall {
    double longest = 0;
    double total = 0;
    int steps = 0;
    bool cut = false; // left off at the time cap
    int layouts = 0; // text layouts done
    void add(double ms)
    {
        longest = std::max(longest, ms);
        total += ms;
    }
};

bool settled(UnifiedMarkdownWidget* widget)
{
    if (widget->hasPendingUpdate())
        return false;
    for (MarkdownBlocksView* view : widget->views()) {
        if (!view->isParseComplete() || !view->isLayoutComplete())
            return false;
    }
    return true;
}

// A chat reply's widget shown in a scrolling column, as the transcript
// holds it.
struct ReplyColumn {
    QScrollArea area;
    UnifiedMarkdownWidget* widget = nullptr;

    ReplyColumn()
    {
        area.resize(900, 900);
        area.setWidgetResizable(true);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        widget = new UnifiedMarkdownWidget(page);
        widget->setVariant(MarkdownWidgetVariant::conversation);
        column->addWidget(widget);
        column->addStretch(1);
        area.setWidget(page);
        area.show();
        QApplication::processEvents();
    }
};

// The text given at once to a chat reply's widget, then the event loop run
// until everything is laid out; each turn of it timed.
Stall wholeStall(const QString& text)
{
    ReplyColumn reply;
    UnifiedMarkdownWidget* widget = reply.widget;
    Stall stall;
    const qint64 layoutsBefore = MdText::layoutsDone();
    stall.add(bench::timedMs([&] {
        widget->setData(text);
        widget->flushPendingUpdate();
        QApplication::processEvents();
    }));
    while (!settled(widget))
        stall.add(bench::timedMs([] { QApplication::processEvents(); }));
    stall.layouts = int(MdText::layoutsDone() - layoutsBefore);
    return stall;
}

// The text streamed into a chat reply's widget `step` characters at a
// time, a frame of the event loop after each; left off once the whole
// passes `capMs`.
Stall streamedStall(const QString& text, qsizetype step, double capMs)
{
    ReplyColumn reply;
    UnifiedMarkdownWidget* widget = reply.widget;
    Stall stall;
    for (qsizetype end = step; end < text.size() + step; end += step) {
        const QString data = text.left(end);
        stall.add(bench::timedMs([&] {
            widget->setData(data);
            widget->flushPendingUpdate();
            QApplication::processEvents();
        }));
        ++stall.steps;
        if (stall.total > capMs) {
            stall.cut = true;
            return stall;
        }
    }
    while (!settled(widget))
        stall.add(bench::timedMs([] { QApplication::processEvents(); }));
    return stall;
}

// Parse, layout and UI-thread stalls of the worst forms, whole and streamed.
void reportWorstForms(QTextStream& out)
{
    const double capMs = qEnvironmentVariableIntValue("VESK_BENCH_STREAM_CAP_MS") > 0
        ? qEnvironmentVariableIntValue("VESK_BENCH_STREAM_CAP_MS")
        : 60000;
    const std::vector<std::pair<const char*, QString>> forms {
        { "image-link run, 300 KB", imageLinkRun(300 * 1024) },
        { "image-link run, 600 KB", imageLinkRun(600 * 1024) },
        { "table, 10 rows of 30,000 pipes", wideTable() },
        { "image-link run, 2 MB", imageLinkRun(2 * 1024 * 1024 - 16) },
        { "address run of \"a@\", 600 KB", QStringLiteral("a@").repeated(300 * 1024) },
    };
    for (const auto& [name, text] : forms) {
        const double parse = bench::timedMs([&] {
            MarkdownDocument doc;
            doc.setText(text);
        });
        double layout = 0;
        {
            MarkdownBlocksView view;
            view.resize(900, 900);
            view.setMarkdown(text);
            view.completeParse();
            layout = bench::timedMs([&] { view.completeLayout(); });
        }
        out << name << ": parse " << QString::number(parse, 'f', 1) << " ms, layout "
            << QString::number(layout, 'f', 1) << " ms\n";
        out.flush();
        const Stall whole = wholeStall(text);
        out << name << ", whole: longest UI-thread stall " << QString::number(whole.longest, 'f', 1)
            << " ms (target <= 100 ms: " << verdict(whole.longest <= 100) << "), total "
            << QString::number(whole.total, 'f', 1) << " ms, " << whole.layouts << " text layouts\n";
        out.flush();
        const Stall streamed = streamedStall(text, 600, capMs);
        out << name << ", streamed in 600-character steps: longest UI-thread stall "
            << QString::number(streamed.longest, 'f', 1)
            << " ms (target <= 100 ms: " << verdict(streamed.longest <= 100) << "), total "
            << QString::number(streamed.total, 'f', 0) << " ms over " << streamed.steps << " steps";
        if (streamed.cut)
            out << " (left off at " << QString::number(streamed.steps * 600.0 / 1024, 'f', 0) << " KB of "
                << QString::number(text.size() / 1024.0, 'f', 0) << " KB: the cap)";
        out << "\n";
        out.flush();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();

    QTextStream out(stdout);
    if (qEnvironmentVariableIsSet("VESK_BENCH_WORST_ONLY")) {
        reportWorstForms(out);
        return 0;
    }
    const QString text = document(5000);
    out << "markdown_bench: " << text.count(QLatin1Char('\n')) + 1 << " lines, " << text.size()
        << " characters\n";

    {
        QElapsedTimer t;
        t.start();
        const ProcessedContent sections = MarkdownPrePass::processSpecialSections(text);
        const double prePass = ms(t);
        t.restart();
        MarkdownDocument doc;
        doc.setText(text);
        const double parse = ms(t);
        out << "pre-pass " << QString::number(prePass, 'f', 1) << " ms (" << int(sections.sections.size())
            << " sections), parse " << QString::number(parse, 'f', 1) << " ms (" << int(doc.blocks().size())
            << " blocks)\n";
    }

    for (const bool paper : { false, true }) {
        QScrollArea area;
        area.resize(1000, 900);
        area.setWidgetResizable(true);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* widget = new UnifiedMarkdownWidget(page);
        widget->setPaperStyle(paper);
        column->addWidget(widget);
        column->addStretch(1);
        area.setWidget(page);

        QElapsedTimer clock;
        VESK_FIRST_SCREEN_BEGIN();
        clock.start();
        widget->setData(text);
        widget->flushPendingUpdate();
        area.show();
        QApplication::processEvents();
        MarkdownBlocksView* view = widget->views().value(0);
        view->repaint();
        const double firstScreen = ms(clock);
        VESK_FIRST_SCREEN_END();

        while (!view->isParseComplete() || !view->isLayoutComplete())
            QApplication::processEvents();
        const double total = ms(clock);

        QElapsedTimer sync;
        sync.start();
        auto* fresh = new MarkdownBlocksView(page);
        fresh->setStyle(MarkdownWidgetVariant::standard, paper, std::nullopt);
        fresh->resize(view->width(), 100);
        fresh->setMarkdown(text);
        fresh->completeParse();
        fresh->completeLayout();
        const double blocking = ms(sync);

        out << (paper ? "paper   " : "standard") << ": whole layout " << QString::number(total, 'f', 1)
            << " ms, blocking full layout " << QString::number(blocking, 'f', 1) << " ms, "
            << view->blockCount() << " blocks\n";
        out.flush();
        bench::report(paper ? "paper first screen" : "standard first screen", firstScreen, "ms",
            bench::targets::markdownFirstScreenMs, bench::Better::lower, 1);
        delete fresh;
    }

    // A streamed reply: one update at the start and one at about 160 KB.
    {
        const QString text = reply(170 * 1024);
        ReplyColumn shown;
        const double atStart = streamedUpdateMs(&shown.area, shown.widget, text, 200, 60);
        const double at160 = streamedUpdateMs(&shown.area, shown.widget, text, 160 * 1024, 60);
        out << "streamed update at the start " << QString::number(atStart, 'f', 3)
            << " ms (target <= 2 ms: " << verdict(atStart <= 2.0) << ")\n";
        out << "streamed update at 160 KB    " << QString::number(at160, 'f', 3)
            << " ms (target <= 2 ms and <= 2x the start: " << verdict(at160 <= 2.0 && at160 <= 2 * atStart)
            << ")\n";
        out.flush();
    }

    // Progressive layout: 160 KB and a document a hundred times larger.
    {
        QWidget window;
        window.resize(900, 900);
        window.show();
        const QString small = reply(160 * 1024);
        const double smallMs = progressiveLayoutMs(small, &window);
        out << "progressive layout of 160 KB " << QString::number(smallMs, 'f', 1)
            << " ms (target <= 300 ms: " << verdict(smallMs <= 300) << ")\n";
        out.flush();
        const int times = qEnvironmentVariableIntValue("VESK_BENCH_LARGE_TIMES") > 0
            ? qEnvironmentVariableIntValue("VESK_BENCH_LARGE_TIMES")
            : 100;
        QString large;
        large.reserve(small.size() * times);
        for (int i = 0; i < times; ++i)
            large += small;
        process_memory::resetPeak();
        const double largeMs = progressiveLayoutMs(large, &window);
        const double peakMiB = peakMemoryMiB();
        const double ratio = largeMs / smallMs;
        out << "progressive layout of " << QString::number(large.size() / 1024.0 / 1024.0, 'f', 1) << " MB "
            << QString::number(largeMs, 'f', 0) << " ms, " << QString::number(ratio, 'f', 0)
            << "x the 160 KB time for " << times << "x the text (target <= " << int(times * 1.5)
            << "x: " << verdict(ratio <= times * 1.5) << ")\n";
        out << "progressive layout of " << QString::number(large.size() / 1024.0 / 1024.0, 'f', 1)
            << " MB: peak memory " << QString::number(peakMiB, 'f', 0)
            << " MB (target <= 500 MB: " << verdict(peakMiB <= 500) << ")\n";
        out.flush();
    }

    // A 1,000-row table laid out again at a new width, and at one seen before.
    {
        QString table = QStringLiteral("| Name | Notes | Amount | Owner |\n|---|---|--:|---|\n");
        for (int i = 0; i < 1000; ++i)
            table += QStringLiteral("| Row %1 | a few words of notes | %2 | Team %3 |\n")
                         .arg(i)
                         .arg(i * 13)
                         .arg(i % 7);
        QWidget window;
        window.resize(1200, 900);
        window.show();
        auto* view = new MarkdownBlocksView(&window);
        view->resize(900, 900);
        view->show();
        view->setMarkdown(table);
        view->completeParse();
        view->completeLayout();
        QElapsedTimer t;
        t.start();
        view->resize(960, 900);
        view->completeLayout();
        const double newWidth = ms(t);
        t.restart();
        view->resize(900, 900);
        view->completeLayout();
        const double seenWidth = ms(t);
        t.restart();
        view->resize(400, 900);
        view->completeLayout();
        const double wrapping = ms(t);
        out << "table relayout, 1,000 rows: new width " << QString::number(newWidth, 'f', 2)
            << " ms (target <= 16 ms: " << verdict(newWidth <= 16) << "), width seen before "
            << QString::number(seenWidth, 'f', 2) << " ms (target <= 16 ms: " << verdict(seenWidth <= 16)
            << "), narrow enough to wrap " << QString::number(wrapping, 'f', 1) << " ms\n";
        out.flush();
    }

    reportWorstForms(out);
    return 0;
}
