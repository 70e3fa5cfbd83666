// The ads page: 300 campaigns painting the first screen once the data is in,
// and a sort click or a platform toggle repainting it (median and worst of
// 100). Prints figures and whether each met its target; never fails.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/ads/ads_page.h"
#include "features/ads/ads_store.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/shimmer_loader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

Json accountsOf(int campaigns, const char* prefix)
{
    static const char* statuses[] = { "ACTIVE", "PAUSED", "DRAFT", "IN_REVIEW", "REJECTED", "ARCHIVED" };
    Json list = Json::array();
    for (int i = 0; i < campaigns; ++i) {
        const int impressions = (i * 7919) % 120000;
        list.push_back({ { "id", std::string(prefix) + std::to_string(i) },
            { "name", "Campaign number " + std::to_string(i) }, { "status", statuses[i % 6] },
            { "createdAt",
                "2025-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:00:00Z" },
            { "metrics",
                { { "impressions", impressions }, { "clicks", impressions / 40 },
                    { "spend", impressions / 90.0 }, { "ctr", 2.5 }, { "currency", "USD" } } } });
    }
    return Json::array({ Json { { "adAccountId", std::string(prefix) + "acct" },
        { "displayName", std::string("Account ") + prefix }, { "campaigns", list } } });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnvironment environment;
    QApplication app(argc, argv);

    NetFixture net;
    if (!net.start())
        return 1;
    net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    const QHash<QString, Json> replies { { QStringLiteral("meta"), accountsOf(150, "m") },
        { QStringLiteral("google"), accountsOf(100, "g") },
        { QStringLiteral("linkedin"), accountsOf(50, "l") } };
    net.api.on("POST", "/ads-analytics/stats", [replies](const FakeRequest& req, FakeResponder& r) {
        const Json body { { "success", true },
            { "data", replies.value(req.queryValue(QStringLiteral("platform")), Json::array()) } };
        r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
    });
    net.api.onJson(
        "POST", "/ads-analytics/daily", 200, Json { { "success", true }, { "data", Json::array() } });

    AdsStore store(net.client.get());
    AdsServices services;
    services.adsStore = [&store] { return &store; };
    services.hasPermission = [](const QString&) { return true; };
    services.presenter.toast = [](ToastVariant, QString, QString) {};

    // First screen once the data is in: the page is open on its skeleton,
    // the load lands, and the frame after it is painted.
    AdsPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&] { return store.isLoading(); }, 2000, 1);
    bench::settleUntil([&] { return store.hasLoaded(); }, 5000, 1);
    QElapsedTimer first;
    first.start();
    QCoreApplication::processEvents();
    bench::renderOnce(&page);
    const double firstScreen = first.nsecsElapsed() / 1e6;
    if (page.campaignsTable()->table()->rowCount() != 300)
        return 1;
    bench::report("ads page, 300 campaigns, first screen after the data", firstScreen, "ms", 100);
    // The timed repaints paint the figures alone: no loading block is left
    // on show once the data is in.
    QRect shimmer;
    int shimmering = 0;
    for (const ShimmerLoader* block : page.findChildren<ShimmerLoader*>()) {
        if (block->isVisible()) {
            ++shimmering;
            shimmer |= QRect(block->mapTo(&page, QPoint()), block->size());
        }
    }
    std::printf("loading blocks on show with the figures: %d (%d,%d %dx%d)\n", shimmering, shimmer.x(),
        shimmer.y(), shimmer.width(), shimmer.height());

    // A sort click (the header cycle) and a platform toggle, each repainted.
    bench::Samples sorts;
    bench::Samples toggles;
    ElegantTable* table = page.campaignsTable()->table();
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        page.viewModel()->setSort(table->nextSort(i % 7));
        bench::renderOnce(&page);
        sorts.add(t.nsecsElapsed() / 1e6);
        QElapsedTimer u;
        u.start();
        page.viewModel()->togglePlatform(i % 2 ? AdsPlatform::google : AdsPlatform::meta);
        bench::renderOnce(&page);
        toggles.add(u.nsecsElapsed() / 1e6);
    }
    const double sortWorst = *std::max_element(sorts.ms.begin(), sorts.ms.end());
    const double toggleWorst = *std::max_element(toggles.ms.begin(), toggles.ms.end());
    bench::report("sort click repaint, median of 100", sorts.median(), "ms", 16);
    bench::report("sort click repaint, worst of 100", sortWorst, "ms", 16);
    bench::report("platform toggle repaint, median of 100", toggles.median(), "ms", 16);
    bench::report("platform toggle repaint, worst of 100", toggleWorst, "ms", 16);
    // The social account page's figures are social_pages_bench's.
    return 0;
}
