// The dashboard engine's two speed targets: a module stream of 500 updates
// per second absorbed with at most one tile-model change per frame, and a
// cold start with a warm cache showing the cached tiles' models within 50 ms
// of the cache open. Prints figures only.
#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/dashboard/widget_orchestrator.h"
#include "data/dashboard/widget_provider.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "platform/box_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int frameMs = 16;

Json benchModuleData(int n)
{
    Json items = Json::array();
    for (int i = 0; i < 5; ++i)
        items.push_back(
            Json { { "id", "row-" + std::to_string(i) }, { "title", "Row " + std::to_string(i + n) } });
    return Json { { "previewItems", items }, { "previewRemainder", n % 7 }, { "overdueCount", n % 3 },
        { "actionQueue", { { "items", Json::array({ Json { { "id", "p" } } }) } } },
        { "previewVisual",
            { { "kind", "statGrid" },
                { "stats", Json::array({ Json { { "label", "Healthy" }, { "value", "3" } } }) } } },
        { "hasReport", true }, { "latestReport", { { "totalMentions", n } } } };
}

QByteArray benchUpdate(const char* module, int n)
{
    return FakeSse::event("module-update",
        Json { { "module", module }, { "data", benchModuleData(n) }, { "hash", "h" + std::to_string(n) },
            { "computedAt", "2026-01-05T09:00:00Z" } });
}

std::unique_ptr<WidgetOrchestrator> makeEngine(const QString& folder)
{
    auto engine = std::make_unique<WidgetOrchestrator>(&DioClient::instance(), [folder]() -> QCoro::Task<> {
        if (!BoxStore::instance().isInitialized())
            BoxStore::instance().init(folder);
        co_return;
    });
    for (auto& provider : makeDashboardProviders())
        engine->registerProvider(std::move(provider));
    return engine;
}

void verdict(const char* what, double value, const char* unit, double target, bool atMost)
{
    const bool met = atMost ? value <= target : value >= target;
    std::printf("%-58s %10.2f %-6s target %s %.0f %s  %s\n", what, value, unit, atMost ? "<=" : ">=", target,
        unit, met ? "MET" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    setDebugPrint([](const QString&) {});
    QTemporaryDir boxes;
    FakeHost host;
    if (!host.start() || !boxes.isValid())
        return 1;
    const QString url = host.url().toString();
    EnvConfig::overrideBaseUrlsForTesting(url, url, url, url);
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
    QCoro::waitFor(DioClient::instance().init());

    // 1. 500 updates in one second, ten every 20 ms, across all 36 modules.
    const auto& table = dashboardProviderTable();
    QList<FakeStreamStep> steps;
    int n = 0;
    for (int burst = 0; burst < 50; ++burst) {
        QByteArray bytes;
        for (int k = 0; k < 10; ++k, ++n)
            bytes += benchUpdate(table[n % table.size()].moduleId, n);
        // 18 ms apart: a little faster than 500 per second, since the host's
        // timers only ever fire late.
        steps << FakeStreamStep { bytes, burst == 0 ? 0 : 18 };
    }
    steps << FakeStreamStep { FakeSse::event("complete", Json::object()), 0 };
    host.onReply("GET", "/dashboard/stream", FakeReply::stream(200, steps));

    auto engine = makeEngine(boxes.path());
    QElapsedTimer clock;
    QList<qint64> changes;
    qint64 collectTotalUs = 0;
    int tiles = 0;
    WidgetOrchestrator* raw = engine.get();
    engine->addUpdateListener([&] {
        changes << clock.elapsed();
        QElapsedTimer collect;
        collect.start();
        bool done = false;
        [](WidgetOrchestrator* o, int* tiles, bool* done) -> QCoro::Task<> {
            *tiles = int((co_await o->getAllWidgets({ false, false, true })).size());
            *done = true;
        }(raw, &tiles, &done);
        collectTotalUs += collect.nsecsElapsed() / 1000;
    });
    clock.start();
    QCoro::waitFor(engine->getAllWidgets());
    host.waitForRequests("GET", "/dashboard/stream", 1);
    const qint64 requested = clock.elapsed();
    fakeWaitFor([&] { return !engine->isStreaming(); }, 20000);
    const double seconds = (clock.elapsed() - requested) / 1000.0;
    {
        // Lets the last notification after the stream's end arrive.
        QEventLoop settle;
        QTimer::singleShot(100, &settle, &QEventLoop::quit);
        settle.exec();
    }
    qint64 minGap = 1 << 30;
    int worstPerFrame = 0;
    for (int i = 0; i < changes.size(); ++i) {
        if (i > 0)
            minGap = std::min(minGap, changes[i] - changes[i - 1]);
        int inFrame = 0;
        for (int j = i; j < changes.size() && changes[j] - changes[i] < frameMs; ++j)
            ++inFrame;
        worstPerFrame = std::max(worstPerFrame, inFrame);
    }
    std::printf("Dashboard module stream: %d updates stored in %.2f s from the request, %lld tile-model "
                "changes, %d tiles, %.2f ms per collection\n",
        n, seconds, static_cast<long long>(changes.size()), tiles,
        changes.isEmpty() ? 0.0 : collectTotalUs / 1000.0 / changes.size());
    verdict("update rate absorbed", n / seconds, "/s", 500, false);
    verdict("tile-model changes in any 16 ms frame", worstPerFrame, "", 1, true);
    verdict("shortest gap between tile-model changes", double(minGap), "ms", frameMs - 1, false);

    // 2. Warm cache, cold start: the cache holds every module; a new engine
    // opens it and collects the tiles without waiting for the network.
    engine.reset();
    BoxStore::instance().reset();
    QList<double> coldMs;
    int coldTiles = 0;
    for (int run = 0; run < 5; ++run) {
        auto cold = makeEngine(boxes.path());
        QElapsedTimer open;
        open.start();
        QCoro::waitFor(cold->initialize());
        const QList<HomeWidget> widgets = QCoro::waitFor(cold->getAllWidgets({ false, false, true }));
        coldMs << open.nsecsElapsed() / 1e6;
        coldTiles = int(widgets.size());
        cold.reset();
        BoxStore::instance().reset();
    }
    std::sort(coldMs.begin(), coldMs.end());
    std::printf("Warm-cache cold start: %d cached tiles; runs (ms):", coldTiles);
    for (double ms : coldMs)
        std::printf(" %.2f", ms);
    std::printf("\n");
    verdict("cache open to cached tiles' models (median of 5)", coldMs[2], "ms", 50, true);
    return 0;
}
