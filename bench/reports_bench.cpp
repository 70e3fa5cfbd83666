// Prints how fast the report pages show their data: a goal report with all
// six sections and a 30-bar places chart, the daily hub with 90 day cards,
// a dossier of 500 mentions (each from the reply's arrival to its first
// painted screen), and the active-chapter update of a 40-chapter day on a
// scroll step (median and worst over 500 steps). Figures to watch; not a
// test.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/reports/day_report_page.h"
#include "features/reports/mentions_pages.h"
#include "features/reports/report_sections.h"
#include "features/reports/reports_hub_page.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Json goalBody()
{
    Json places = Json::array();
    for (int i = 0; i < 30; ++i)
        places.push_back({ { "label", "Place " + std::to_string(i) }, { "value", 1000 + 37 * i } });
    Json goals = Json::array(), bullets = Json::array(), subjects = Json::array(), metrics = Json::array(),
         actions = Json::array(), notes = Json::array();
    for (int i = 0; i < 6; ++i) {
        goals.push_back({ { "goalId", "g" + std::to_string(i) }, { "name", "Goal " + std::to_string(i) },
            { "metricName", "Revenue" }, { "targetValue", 1500 }, { "status", "on_pace" },
            { "statusLabel", "On pace" }, { "daysToHorizon", i } });
        bullets.push_back("An observation about the week, one line long " + std::to_string(i));
        subjects.push_back({ { "subjectName", "Rival " + std::to_string(i) }, { "relationship", "RIVAL" },
            { "briefBullets", Json::array({ "Opened a shop." }) } });
        actions.push_back({ { "title", "Do a thing " + std::to_string(i) }, { "rationale", "Because." },
            { "tone", "info" } });
        notes.push_back(
            { { "id", "n" + std::to_string(i) }, { "title", "A note" }, { "snippet", "A snippet." } });
    }
    metrics.push_back({ { "label", "Revenue" }, { "unit", "$" }, { "format", "currency" },
        { "directionOfGood", "up" }, { "subjectValue", 38900 }, { "businessValue", 52300 },
        { "changePercent", 12.3 }, { "places", places } });
    return { { "whatImSeeing", { { "headline", "Weekend sales carry the week." }, { "bullets", bullets } } },
        { "whereYouStand", { { "goals", goals } } },
        { "whatMoved", { { "notes", notes }, { "tasksCompleted", 3 } } },
        { "whoElseMoved", { { "touchedSubjects", subjects } } },
        { "whatTheNumbersSay", { { "metrics", metrics } } },
        { "whatIdDoNextWeek", { { "actions", actions } } } };
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with

    // A goal report: from its record to its first painted screen.
    {
        const SubjectReport body = SubjectReport::fromJson(goalBody());
        QElapsedTimer timer;
        timer.start();
        QWidget* sections
            = buildReportSections(ReportPeriod::weekly, body, ReportKind::goal, ReportsServices {});
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(sections);
        area.resize(1000, 800);
        area.show();
        QCoreApplication::processEvents();
        bench::renderOnce(&area);
        bench::report("goal report, six sections and a 30-bar chart, data to first screen",
            timer.nsecsElapsed() / 1e6, "ms", 100);
    }

    NetFixture f;
    if (!f.start())
        return 0;
    f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    ReportsServices services;
    services.client = f.client.get();
    QElapsedTimer arrived;

    // The daily hub with 90 day cards.
    {
        Json days = Json::array();
        for (int i = 0; i < 90; ++i)
            days.push_back({ { "date",
                                 QDate(2026, 1, 1).addDays(-2 * i).toString(Qt::ISODate).toStdString() },
                { "reportId", "d" + std::to_string(i) }, { "generatedAt", "2026-01-01T06:30:00Z" },
                { "summary", "A steady day with two reviews to answer." },
                { "highlights", Json::array({ Json { { "label", "Revenue" }, { "value", "$2.4K" } } }) } });
        f.api.on("GET", QStringLiteral("/reports"), [&arrived, days](const FakeRequest&, FakeResponder& r) {
            arrived.start();
            r.json(200, Json { { "days", days } });
        });
        ReportsHubPage page(ReportsKind::subjects, services);
        page.resize(1280, 800);
        page.show();
        const double ms = bench::waitFrom(
            arrived, [&] { return arrived.isValid() && page.viewModel()->state().load.isSettled(); });
        bench::renderOnce(&page);
        std::printf("daily hub: %d day cards listed\n",
            int(page.viewModel()->state().days ? page.viewModel()->state().days->days.size() : 0));
        bench::report("daily hub, 90 day cards, data to first screen", ms, "ms", 100);
    }

    // A dossier of 500 mentions.
    {
        Json rows = Json::array();
        for (int i = 0; i < 500; ++i)
            rows.push_back(
                { { "platform", i % 2 ? "news" : "twitter" }, { "author", "Author " + std::to_string(i) },
                    { "content", "What they wrote about the leader, a sentence or two long." },
                    { "mentionCharacter",
                        { { "sentiment", i % 3 ? "positive" : "negative" }, { "relevanceScore", 7 } } } });
        f.api.on("GET", QStringLiteral("/dossier/mentions/reports/:id"),
            [&arrived, rows](const FakeRequest&, FakeResponder& r) {
                arrived.start();
                r.json(200,
                    Json { { "status", "success" },
                        { "data",
                            { { "status", "COMPLETED" }, { "totalMentions", 500 },
                                { "enrichedMentions", rows } } } });
            });
        arrived.invalidate();
        DossierReportPage page(QStringLiteral("d"), services);
        page.resize(1280, 800);
        page.show();
        bench::waitFrom(
            arrived, [&] { return arrived.isValid() && page.viewModel()->state().data.isSettled(); });
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        const double ms = arrived.nsecsElapsed() / 1e6;
        bench::report("dossier of 500 mentions, data to first screen", ms, "ms", 150);
    }

    // The active chapter of a 40-chapter day on scroll steps.
    {
        Json chapters = Json::array();
        for (int i = 0; i < 40; ++i)
            chapters.push_back(
                { { "key", "c" + std::to_string(i) }, { "title", "Chapter " + std::to_string(i) },
                    { "summary",
                        "What moved in this chapter; two lines of text about the day and its numbers." } });
        f.api.onJson(
            "GET", QStringLiteral("/reports/:id"), 200, Json { { "id", "day" }, { "chapters", chapters } });
        DayReportSummary summary;
        summary.reportId = QStringLiteral("day");
        DayReportPage page(QStringLiteral("2026-01-01"), summary, services);
        page.resize(1280, 800);
        page.show();
        QElapsedTimer start;
        start.start();
        bench::waitFrom(start, [&] { return page.scrollArea() && page.chapterOffsets().size() == 40; });
        QScrollBar* bar = page.scrollArea()->verticalScrollBar();
        std::vector<double> steps;
        const int step = std::max(1, bar->maximum() / 500);
        for (int i = 0; i < 500; ++i) {
            QElapsedTimer one;
            one.start();
            bar->setValue((i * step) % (bar->maximum() + 1));
            steps.push_back(one.nsecsElapsed() / 1e6);
        }
        std::sort(steps.begin(), steps.end());
        bench::report("active chapter on a scroll step, 40 chapters, median", steps[steps.size() / 2], "ms",
            2, bench::Better::lower, 3);
        bench::report("active chapter on a scroll step, 40 chapters, worst", steps.back(), "ms", 2,
            bench::Better::lower, 3);
    }
    return 0;
}
