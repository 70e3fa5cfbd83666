// Prints how long reading the largest onboarding plan reply takes: a
// tracking plan of 300 rows in 12 sections (one of them dates), from the
// reply's bytes to its types, as the tracking plan beat reads it. Median and
// worst over 200 reads, each against its target. Figures to watch; not a test.

#include "bench_report.h"
#include "data/onboarding/plan_records.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

constexpr int sectionCount = 12;
constexpr int rowsPerSection = 25;
constexpr int reads = 200;
constexpr double targetMs = 10;

Json watchRow(int section, int row)
{
    const std::string id = "s" + std::to_string(section) + "-r" + std::to_string(row);
    Json options = Json::array();
    for (const int minutes : { 30, 60, 360, 1440 })
        options.push_back(
            { { "label", "Every " + std::to_string(minutes) + " minutes" }, { "value", minutes } });
    return { { "rowId", id }, { "source", "Source " + id + " with a readable name" },
        { "identifier", "feeds.example/" + id + "/rss" }, { "cadenceMinutes", 360 },
        { "cadenceOptions", options },
        { "why", "Mentions the leader's launch and the two goals it serves, in a sentence or two." },
        { "ticked", row % 3 != 0 }, { "automatic", row % 7 == 0 } };
}

Json dateRow(int row)
{
    return { { "rowId", "d" + std::to_string(row) }, { "title", "Important date " + std::to_string(row) },
        { "date", "2027-03-" + std::to_string(1 + row % 28) },
        { "recurrence", row % 2 ? "yearly" : "one-time" },
        { "why", "The leader named it during the interview." }, { "ticked", true } };
}

QByteArray largestTrackingPlan()
{
    Json sections = Json::array();
    for (int s = 0; s < sectionCount; ++s) {
        const bool dates = s == sectionCount - 1;
        Json rows = Json::array();
        for (int r = 0; r < rowsPerSection; ++r)
            rows.push_back(dates ? dateRow(r) : watchRow(s, r));
        Json section { { "key", dates ? std::string("dates") : "section-" + std::to_string(s) },
            { "title", "Section " + std::to_string(s) },
            { "helpsWith", { { "line", "Helps with growing the audience" }, { "goalIds", { "g1", "g2" } } } },
            { "rows", rows } };
        if (!dates) {
            section["connect"] = { { "mode", s % 2 ? "choice" : "all" },
                { "providers",
                    { { { "provider", "gmail" }, { "displayName", "Gmail" }, { "connected", true } },
                        { { "provider", "x" }, { "displayName", "X" }, { "connected", false } } } } };
        }
        sections.push_back(section);
    }
    Json catalog = Json::array();
    for (int c = 0; c < 10; ++c)
        catalog.push_back({ { "key", "extra-" + std::to_string(c) },
            { "title", "Extra " + std::to_string(c) }, { "line", "Something more it could track" } });
    const Json reply { { "data",
        { { "timezone", { { "label", "Lisbon time" }, { "iana", "Europe/Lisbon" } } },
            { "sections", sections }, { "catalog", catalog }, { "warming", false } } } };
    return json::dump(reply);
}

double readOnce(const QByteArray& bytes, int& rowsRead)
{
    QElapsedTimer timer;
    timer.start();
    const Json body = json::parseOrThrow(bytes);
    const TrackingPlanResponse plan = TrackingPlanResponse::fromJson(body.at("data"));
    const double ms = timer.nsecsElapsed() / 1.0e6;
    rowsRead = 0;
    for (const TrackingSectionDto& section : plan.sections)
        rowsRead += int(section.rows.size());
    return ms;
}

// The same read with the JSON decoding left out: the reading into types alone.
double typesOnce(const Json& body)
{
    QElapsedTimer timer;
    timer.start();
    const TrackingPlanResponse plan = TrackingPlanResponse::fromJson(body.at("data"));
    const double ms = timer.nsecsElapsed() / 1.0e6;
    return plan.sections.isEmpty() ? -1 : ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray bytes = largestTrackingPlan();
    int rowsRead = 0;
    readOnce(bytes, rowsRead); // warm-up
    std::vector<double> times;
    times.reserve(reads);
    for (int i = 0; i < reads; ++i)
        times.push_back(readOnce(bytes, rowsRead));
    std::sort(times.begin(), times.end());
    const Json body = json::parseOrThrow(bytes);
    std::vector<double> typesOnly;
    for (int i = 0; i < reads; ++i)
        typesOnly.push_back(typesOnce(body));
    std::printf("tracking plan reply: %lld bytes, %d rows in %d sections, %d reads\n",
        static_cast<long long>(bytes.size()), rowsRead, sectionCount, reads);
    bench::report("tracking plan read, median", times[times.size() / 2], "ms", targetMs);
    bench::report("tracking plan read, worst", times.back(), "ms", targetMs);
    std::printf("of which reading the decoded JSON into types, median: %.2f ms\n", median(typesOnly));
    return 0;
}
