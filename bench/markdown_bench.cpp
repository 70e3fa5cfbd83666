// Prints how long the markdown component takes to show the first screen of
// a 5,000-line document (headings, lists, tables, code) and to lay out all
// of it, offscreen. A figure to watch, not a test.

#include "bench_report.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_pre_pass.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>

// Under `valgrind --tool=callgrind --instr-atstart=no` only the first
// screens are counted; outside valgrind these are no-ops.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VESK_FIRST_SCREEN_BEGIN() CALLGRIND_START_INSTRUMENTATION
#define VESK_FIRST_SCREEN_END() CALLGRIND_STOP_INSTRUMENTATION
#else
#define VESK_FIRST_SCREEN_BEGIN()
#define VESK_FIRST_SCREEN_END()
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();

    const QString text = document(5000);
    QTextStream out(stdout);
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

        while (!view->isLayoutComplete())
            QApplication::processEvents();
        const double total = ms(clock);

        QElapsedTimer sync;
        sync.start();
        auto* fresh = new MarkdownBlocksView(page);
        fresh->setStyle(MarkdownWidgetVariant::standard, paper, std::nullopt);
        fresh->resize(view->width(), 100);
        fresh->setMarkdown(text);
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
    return 0;
}
