// Prints how fast the briefings pages show their data: a digest with a
// 20 KB brief (reply to first painted screen), a scroll step of the digests
// list with 200 digests and of the broadcast list with 200 runs (median and
// worst over 300 steps, each step painted), an update with 12 siblings
// (reply to first painted screen), and one narration position update while
// playing. Figures to watch; not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/briefings/broadcast_pages.h"
#include "features/briefings/digest_pages.h"
#include "features/briefings/update_pages.h"
#include "net/net_fixture.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "test_environment.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Json digestJson(int i, const std::string& content)
{
    return Json { { "id", "d" + std::to_string(i) }, { "digestType", i % 2 ? "EVENING" : "AFTERNOON" },
        { "content", content },
        { "createdAt",
            QDateTime::currentDateTime().addSecs(-i * 7 * 3600).toString(Qt::ISODate).toStdString() } };
}

// Scrolls `list` over 300 steps, painting each; reports median and worst.
void scrollSteps(briefings_parts::PaintedRowList* list, const char* what)
{
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> steps;
    const int step = std::max(1, bar->maximum() / 300);
    QImage frame(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer one;
        one.start();
        bar->setValue((i * step) % (bar->maximum() + 1));
        list->viewport()->render(&frame);
        steps.push_back(one.nsecsElapsed() / 1e6);
    }
    std::sort(steps.begin(), steps.end());
    const std::string median = std::string(what) + ", median";
    const std::string worst = std::string(what) + ", worst";
    bench::report(median.c_str(), steps[steps.size() / 2], "ms", 16, bench::Better::lower, 3);
    bench::report(worst.c_str(), steps.back(), "ms", 16, bench::Better::lower, 3);
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    NetFixture f;
    if (!f.start())
        return 0;
    f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    QPointer<FakeAudioStreamPlayer> player;
    BriefingsServices services;
    services.client = f.client.get();
    services.push = [](const QString&) {};
    services.preferences = f.prefs.get();
    services.audioPlayer = [&player]() -> AudioStreamPlayer* {
        player = new FakeAudioStreamPlayer;
        return player;
    };
    QElapsedTimer arrived;

    // A digest with a 20 KB brief.
    {
        std::string content;
        for (int i = 0; content.size() < 20'000; ++i)
            content += "## Section " + std::to_string(i)
                + "\n\nA paragraph of the brief with **bold** words and a [link](https://example.com/x) in "
                  "it, "
                  "long enough to wrap over two lines on the page.\n\n- One point\n- Another point\n\n";
        f.api.on(
            "GET", QStringLiteral("/digest/:id"), [&arrived, content](const FakeRequest&, FakeResponder& r) {
                arrived.start();
                r.json(200, Json { { "success", true }, { "data", digestJson(1, content) } });
            });
        DigestDetailPage page(QStringLiteral("d1"), services);
        page.resize(1280, 800);
        page.show();
        bench::waitFrom(arrived, [&] {
            return arrived.isValid() && page.viewModel()->state().digest.isLoaded()
                && page.viewModel()->digest();
        });
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        bench::report(
            "digest with a 20 KB brief, data to first screen", arrived.nsecsElapsed() / 1e6, "ms", 100);

        // A position update while the narration plays.
        page.viewModel()->togglePlayPause();
        player->reportDuration(600'000);
        // Let the brief finish its layout first.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::vector<double> updates;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer one;
            one.start();
            player->reportPosition(i * 1000);
            QCoreApplication::processEvents();
            updates.push_back(one.nsecsElapsed() / 1e6);
        }
        std::sort(updates.begin(), updates.end());
        bench::report("narration position update on the UI thread, median", updates[updates.size() / 2], "ms",
            2, bench::Better::lower, 3);
        bench::report("narration position update on the UI thread, worst", updates.back(), "ms", 2,
            bench::Better::lower, 3);
    }

    // The digests list with 200 loaded digests.
    {
        Json digests = Json::array();
        for (int i = 0; i < 200; ++i)
            digests.push_back(
                digestJson(i, "## Morning\n\nThree things moved since your last brief; see the memo."));
        f.api.onJson("GET", QStringLiteral("/digest/history"), 200,
            Json { { "data",
                { { "digests", digests }, { "pagination", { { "page", 1 }, { "totalPages", 1 } } } } } });
        DigestsListPage page(services);
        page.resize(1280, 800);
        page.show();
        QElapsedTimer start;
        start.start();
        bench::waitFrom(start, [&] { return page.list() && page.viewModel()->digests().size() == 200; });
        QCoreApplication::processEvents();
        scrollSteps(page.list(), "digests list scroll step, 200 digests");
    }

    // The broadcast list with 200 runs.
    {
        Json runs = Json::array();
        for (int i = 0; i < 200; ++i)
            runs.push_back({ { "sagaId", "s" + std::to_string(i) },
                { "conversationTitle", "Rally invite to supporters" },
                { "status", i % 3 ? "COMPLETED" : "IN_PROGRESS" }, { "invokingUser", { { "name", "Ada" } } },
                { "totalPosts", 5 }, { "successfulPosts", 4 }, { "failedPosts", 1 },
                { "createdAt", "2026-03-01T10:00:00Z" } });
        f.api.onJson("GET", QStringLiteral("/broadcast/activity"), 200,
            Json { { "success", true },
                { "data", { { "items", runs }, { "pagination", { { "totalPages", 1 } } } } } });
        BroadcastActivityPage page(services);
        page.resize(1280, 800);
        page.show();
        QElapsedTimer start;
        start.start();
        bench::waitFrom(start, [&] { return page.list() && page.viewModel()->runs().size() == 200; });
        QCoreApplication::processEvents();
        scrollSteps(page.list(), "broadcast list scroll step, 200 runs");
    }

    // An update with 12 siblings.
    {
        Json siblings = Json::array();
        for (int i = 0; i < 12; ++i)
            siblings.push_back(
                { { "id", "s" + std::to_string(i) }, { "title", "Development " + std::to_string(i) },
                    { "contentType", "news" }, { "publishedAt", "2026-03-01T10:00:00Z" } });
        std::string story;
        while (story.size() < 1500)
            story += "The harbour bridge closure entered its third week, and traders say footfall is down. ";
        const Json item { { "id", "u" }, { "url", "https://news.example.com/x" },
            { "title", "Bridge closure" }, { "story", story }, { "publishedAt", "2026-03-01T09:00:00Z" },
            { "siblings", siblings }, { "siblingCount", 12 }, { "developmentCount", 13 },
            { "developmentCard",
                { { "principalSummary", "Footfall is down." }, { "smartBrevitySummary", "Down." } } } };
        f.api.on("GET", QStringLiteral("/content/item/:id"),
            [&arrived, item](const FakeRequest&, FakeResponder& r) {
                arrived.start();
                r.json(200, Json { { "data", item } });
            });
        arrived.invalidate();
        UpdateDetailByIdPage page(QStringLiteral("u"), services);
        page.resize(1280, 800);
        page.show();
        bench::waitFrom(arrived, [&] { return arrived.isValid() && page.detail(); });
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        bench::report(
            "update with 12 siblings, data to first screen", arrived.nsecsElapsed() / 1e6, "ms", 100);
    }
    return 0;
}
