// The business pages: reading a resolved pipeline of 100 rows, painting the
// pipeline page once its data is in, appending pages of 20 reviews up to
// 500 rows, and the shared age and count wording. Prints figures and
// whether each met its target; never fails.

#include "bench_report.h"
#include "data/business/pipeline.h"
#include "data/core/format_utils.h"
#include "features/business/business_widgets.h"
#include "features/business/pipeline_page.h"
#include "features/business/reviews_pages.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

using bench::median;

Json pipelineOf(int rows)
{
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) {
        list.push_back({ { "id", "row-" + std::to_string(i) },
            { "name", "Prospect number " + std::to_string(i) },
            { "stageCanonical", i % 2 ? "PROPOSAL" : "NURTURING" }, { "entityKind", i % 3 ? "lead" : "deal" },
            { "storeId", "zoho-main" }, { "sourceRecordId", "rec-" + std::to_string(i) },
            { "needsAttention", i % 4 == 0 }, { "closeToClosing", i % 5 == 0 }, { "stalled", i % 7 == 0 },
            { "nextActionAt", "2026-03-12T10:00:00Z" }, { "contactId", "c-" + std::to_string(i) },
            { "chase",
                { { "lastTouchAt", "2026-03-01T10:00:00Z" }, { "status", "active" },
                    { "leadMeta", { { "closeProbability", 0.42 }, { "sentiment", "warm" } } } } } });
    }
    return Json { { "stores", Json::array({ Json { { "storeId", "zoho-main" }, { "label", "Zoho CRM" } } }) },
        { "rows", list }, { "counts", { { "totalInFunnel", rows }, { "needsAttentionCount", rows / 4 } } },
        { "outOfFunnelCount", 3 } };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnvironment environment;
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with

    // Reading the body.
    const Json body = pipelineOf(100);
    std::vector<double> reads;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        const PipelineData data = PipelineService::read(body);
        reads.push_back(t.nsecsElapsed() / 1e6);
        if (data.rows.size() != 100)
            return 1;
    }
    bench::report("pipeline body of 100 rows read, median", median(reads), "ms", 5);

    NetFixture net;
    if (!net.start())
        return 1;
    net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    BusinessServices services;
    services.client = net.client.get();
    services.presenter.toast = [](ToastVariant, QString, QString) {};

    // The pipeline page: from the data's arrival in the page to its painted frame.
    net.api.onJson("GET", "/dashboard/pipeline/resolved", 200, body);
    std::vector<double> paints;
    for (int run = 0; run < 5; ++run) {
        PipelinePage page(services);
        page.resize(1280, 800);
        page.show();
        QElapsedTimer sinceData;
        QObject::connect(page.model(), &ViewModel::changed, &page, [&] {
            if (!page.model()->state().loading())
                sinceData.start();
        });
        while (page.model()->state().loading())
            app.processEvents();
        app.processEvents();
        page.repaint();
        paints.push_back(sinceData.nsecsElapsed() / 1e6);
        if (page.frame()->list()->itemCount() != 102)
            return 1;
    }
    bench::report("pipeline page of 100 rows painted after its data, median", median(paints), "ms", 100);

    // Reviews: pages of 20 by cursor up to 500 rows; each figure is the event
    // loop turn that took the page in (reading, appending, layout) plus the
    // repaint after it.
    net.api.on("GET", "/reviews", [](const FakeRequest& request, FakeResponder& r) {
        const int from = request.queryValue(QStringLiteral("cursor")).toInt();
        Json items = Json::array();
        for (int i = from; i < std::min(500, from + 20); ++i) {
            items.push_back(
                { { "reviewId", "r" + std::to_string(i) }, { "provider", "google_business_profile" },
                    { "rating", i % 6 }, { "subjectName", "Whitefield Branch" }, { "authorName", "Customer" },
                    { "body",
                        "Service was slow this Sunday and nobody checked on our table for twenty minutes." },
                    { "vendorCreatedAt", "2026-03-01T10:00:00Z" },
                    { "draft", { { "pendingActionId", "pa" }, { "draftReplyText", "Thanks" } } } });
        }
        Json reply { { "items", items }, { "totalApprox", 500 } };
        if (from + 20 < 500)
            reply["nextCursor"] = std::to_string(from + 20);
        r.reply(200, { { "Content-Type", "application/json" } }, json::dump(reply));
    });
    ReviewsPage reviews(services);
    reviews.resize(1280, 800);
    reviews.show();
    while (reviews.list()->items().size() < 20)
        app.processEvents();
    std::vector<double> appends;
    QElapsedTimer wall;
    wall.start();
    while (reviews.list()->items().size() < 500 && wall.elapsed() < 60'000) {
        QScrollBar* bar = reviews.list()->listView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        const qsizetype before = reviews.list()->items().size();
        while (reviews.list()->items().size() == before && wall.elapsed() < 60'000) {
            QElapsedTimer turn;
            turn.start();
            app.processEvents();
            if (reviews.list()->items().size() != before) {
                reviews.list()->listView()->viewport()->repaint();
                appends.push_back(turn.nsecsElapsed() / 1e6);
            }
        }
    }
    std::printf("business_pages_bench: %d review rows in %zu appended pages\n",
        int(reviews.list()->items().size()), appends.size());
    bench::report(
        "review page of 20 appended and painted, median", median(appends), "ms", bench::targets::frameMs);
    bench::report("review page of 20 appended and painted, worst",
        appends.empty() ? 0 : *std::max_element(appends.begin(), appends.end()), "ms",
        bench::targets::frameMs);

    // The shared wording, a million calls each, as the pages call it: times
    // read from the server's ISO texts, measured from the current time.
    // The times are made first, so that only the wording is timed.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::optional<QDateTime>> times;
    for (int i = 0; i < 1000; ++i)
        times.push_back(
            QDateTime::fromString(now.addSecs(-qint64(i) * 40'000).toString(Qt::ISODate), Qt::ISODate));
    qint64 sink = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 1'000'000; ++i)
        sink += formatRelativeTime(times[i % 1000]).size();
    const double relative = t.nsecsElapsed() / 1e6 / 1000.0; // µs a call
    t.restart();
    for (int i = 0; i < 1'000'000; ++i)
        sink += formatCount(qint64(i) * 37).size();
    const double count = t.nsecsElapsed() / 1e6 / 1000.0;
    bench::report("formatRelativeTime, a call", relative, "us", 1, bench::Better::lower, 3);
    bench::report("formatCount, a call", count, "us", 1, bench::Better::lower, 3);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
