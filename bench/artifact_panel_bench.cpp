// Prints how long the artifact panel takes to open a 100,000-row CSV
// document to its first painted screen, how long scrolling that grid takes
// per frame (also with frozen columns), and how long a 20,000-line markdown document takes to open in
// the panel (read view with its outline rail), offscreen. Figures to watch,
// each with its target; not a test.

#include "bench_report.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/planning/reading_time.h"
#include "ui/artifact_panel/artifact_panel.h"
#include "ui/artifact_panel/csv_frozen_pane.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/style/app_theme.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

QByteArray csvRows(int rows)
{
    QByteArray out = "id,name,channel,reach,notes\n";
    out.reserve(rows * 48);
    for (int i = 0; i < rows; ++i)
        out += QByteArray::number(i) + ",Supporter " + QByteArray::number(i) + ",email,"
            + QByteArray::number(i * 7 % 1000) + ",a short note\n";
    return out;
}

QString markdownLines(int lines)
{
    QStringList out;
    int section = 0;
    while (out.size() < lines) {
        ++section;
        out << QStringLiteral("## Section %1").arg(section) << QString();
        for (int i = 0; i < 8; ++i)
            out << QStringLiteral("A line of the report with **bold** words and a `code` span, number %1.")
                       .arg(i);
        out << QString() << QStringLiteral("- one") << QStringLiteral("- two") << QString();
    }
    out.resize(lines);
    return out.join(QLatin1Char('\n'));
}

// Opens `artifact` in a fresh panel and paints it once; the milliseconds.
double openAndPaint(ArtifactPanelController& controller, OpenArtifact item)
{
    QElapsedTimer timer;
    timer.start();
    controller.openItem(std::move(item));
    ArtifactPanel panel(controller);
    panel.resize(820, 760);
    panel.show();
    panel.syncNow();
    QApplication::processEvents();
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    panel.render(&image);
    const double ms = timer.nsecsElapsed() / 1e6;
    controller.close();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    ArtifactPanelController controller;
    // "--markdown" measures only the markdown document (for profiling it).
    const bool markdownOnly = app.arguments().contains(QStringLiteral("--markdown"));

    const QByteArray csv = markdownOnly ? QByteArray() : csvRows(100'000);
    std::vector<double> csvRuns;
    for (int run = 0; run < 3 && !markdownOnly; ++run) {
        QElapsedTimer parse;
        parse.start();
        CsvBuffer* buffer = CsvBuffer::fromBytes(csv);
        const double parseMs = parse.nsecsElapsed() / 1e6;
        csvRuns.push_back(parseMs
            + openAndPaint(controller,
                OpenArtifact { "bench-csv", "big.csv", std::nullopt, InlineSource {}, DocumentFormat::csv,
                    buffer, std::nullopt, std::nullopt, std::nullopt }));
    }
    if (!markdownOnly)
        bench::report(
            "100,000-row CSV: bytes to first painted screen (median of 3)", median(csvRuns), "ms", 300);

    // Scrolling: one frame is a scroll step and a repaint of the grid, first
    // plain, then with a frozen column at each edge (their panes scroll
    // too). The documents opened above are disposed of a moment after they
    // were replaced; that is let happen first, so no frame counts it.
    for (const bool frozen : { false, true }) {
        if (markdownOnly)
            break;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 600)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        controller.openItem(OpenArtifact { "bench-csv", "big.csv", std::nullopt, InlineSource {},
            DocumentFormat::csv, CsvBuffer::fromBytes(csv), std::nullopt, std::nullopt, std::nullopt });
        ArtifactPanel panel(controller);
        panel.resize(820, 760);
        panel.show();
        panel.syncNow();
        QApplication::processEvents();
        auto* grid = panel.findChild<CsvGrid*>();
        QTableView* table = grid ? grid->table() : nullptr;
        if (grid && frozen) {
            grid->freezeColumn(1, CsvGrid::Freeze::start);
            grid->freezeColumn(4, CsvGrid::Freeze::end);
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
            QApplication::processEvents();
        }
        std::vector<double> frames;
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; table && i < 120; ++i) {
            QElapsedTimer frame;
            frame.start();
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 640);
            QApplication::processEvents();
            table->viewport()->render(&image);
            for (CsvGrid::Freeze side : { CsvGrid::Freeze::start, CsvGrid::Freeze::end }) {
                if (QTableView* pane = grid->frozenPane(side); !pane->isHidden())
                    pane->viewport()->render(
                        &image, pane->viewport()->mapTo(table, QPoint()) - table->viewport()->pos());
            }
            frames.push_back(frame.nsecsElapsed() / 1e6);
        }
        if (!frames.empty()) {
            std::sort(frames.begin(), frames.end());
            bench::report(frozen ? "CSV grid scrolling, a frozen column at each edge: 95th percentile frame"
                                 : "CSV grid scrolling: 95th percentile frame",
                frames[frames.size() * 95 / 100], "ms", bench::targets::frameMs);
        }
        controller.close();
    }

    const QString markdown = markdownLines(20'000);
    std::vector<double> mdRuns;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer parse;
        parse.start();
        MarkdownBuffer* buffer = MarkdownBuffer::fromBytes(markdown.toUtf8());
        const double parseMs = parse.nsecsElapsed() / 1e6;
        mdRuns.push_back(parseMs
            + openAndPaint(controller,
                OpenArtifact { "bench-md", "big.md", std::nullopt, InlineSource {}, DocumentFormat::markdown,
                    buffer, std::nullopt, std::nullopt, std::nullopt }));
    }
    bench::report(
        "20,000-line markdown: open in the panel to first paint (median of 3)", median(mdRuns), "ms", 150);
    // Where the markdown time goes: the reading-time count and the outline
    // parse (the panel's own); the rest is the shared renderer's layout.
    {
        QElapsedTimer part;
        part.start();
        const ReadingTime reading = ReadingTime::estimate(markdown);
        const double readingMs = part.nsecsElapsed() / 1e6;
        part.restart();
        const auto outline = ManuscriptToc::parseOutline(markdown);
        const double outlineMs = part.nsecsElapsed() / 1e6;
        std::printf("  of which reading time %.1f ms (%d words), outline %.1f ms (%d headings)\n", readingMs,
            reading.words, outlineMs, int(outline.size()));
    }
    return 0;
}
