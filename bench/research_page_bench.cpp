// Prints how fast the research page shows its pieces: the page with 40
// pieces from the moment its data is there (all pieces answered at once) to
// its first whole paint, median and worst over 20 pages; and the relayout
// and paint after one piece's result arrives, median and worst over 100
// arrivals on one page of 40 pieces. The server is a fake in memory and the
// page's timers are held, so only the page's own work is timed. Run it
// with QT_QPA_PLATFORM=offscreen. Figures to watch; not a test.

#include "base/async.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/research_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>

#include <cstdio>

namespace {
constexpr int pieceCount = 40;
constexpr int pages = 20;
constexpr int arrivals = 100;
constexpr double paintTargetMs = 100;
constexpr double arrivalTargetMs = 16;

QString pieceId(int i)
{
    return QStringLiteral("piece-%1").arg(i);
}

Json ready(int i, int round)
{
    Json candidates = Json::array();
    for (int c = 0; c < 4; ++c)
        candidates.push_back(Json { { "id", "c" },
            { "label",
                "Finding " + std::to_string(c) + " of piece " + std::to_string(i) + ", round "
                    + std::to_string(round) },
            { "confidence", 0.9 } });
    return Json { { "candidates", candidates }, { "source", "web" }, { "summary", "Found on the web." } };
}

std::shared_ptr<FakeOnboardingTransport> server(bool allReady)
{
    auto transport = std::make_shared<FakeOnboardingTransport>();
    Json list = Json::array();
    for (int i = 0; i < pieceCount; ++i) {
        list.push_back(Json { { "id", json::toStd(pieceId(i)) }, { "title", "Piece " + std::to_string(i) },
            { "description", "What we read about this." } });
        transport->on("POST",
            QStringLiteral("/onboarding/substep/research/") + pieceId(i) + QStringLiteral("/generate"),
            allReady ? FakeOnboardingTransport::json(200, ready(i, 0))
                     : FakeOnboardingTransport::json(202, Json::object()));
    }
    transport->on("GET", QStringLiteral("/onboarding/config/substeps/research"),
        FakeOnboardingTransport::json(200, Json { { "substeps", list } }));
    transport->on("GET", QStringLiteral("/onboarding/state"),
        FakeOnboardingTransport::json(200,
            Json { { "currentSubstep",
                       { { "moduleId", "research" }, { "substepId", "piece-0" }, { "kind", "research" } } },
                { "progress", { { "completed", 2 }, { "total", 12 } } } }));
    transport->on("GET", QStringLiteral("/onboarding/identity-hint"),
        FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
    return transport;
}

OnboardingDiscoveryServices services(const std::shared_ptr<FakeOnboardingTransport>& transport)
{
    OnboardingDiscoveryServices s;
    s.walkerApi = [transport] {
        return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport));
    };
    s.navigation = [](QWidget*) {
        NavigationContext c;
        c.mounted = [] { return true; };
        c.go = [](const QString&, const RouteExtra&) {};
        return c;
    };
    s.afterFrame = [](std::function<void()> fn) { fn(); };
    s.userName = [] { return QStringLiteral("Ada"); };
    s.presenter.toast = [](ToastVariant, QString, QString) {};
    s.fetchProfile = []() -> QCoro::Task<Json> { co_return Json::object(); };
    return s;
}

// What the event loop does before the next frame: the page's queued
// refresh, the layout, then one whole paint.
void layoutAndPaint(QWidget* page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (page->layout())
        page->layout()->activate();
    bench::renderOnce(page);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakeOnboardingTimers timers;

    bench::Samples paint;
    for (int round = 0; round <= pages; ++round) {
        auto transport = server(true);
        QElapsedTimer clock;
        clock.start();
        OnboardingResearchPage page(services(transport), DictationCalls {}, timers);
        page.resize(1280, 800);
        page.show();
        layoutAndPaint(&page);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (page.model()->view() != ResearchPageModel::View::content
            || !page.pieceView(pieceId(pieceCount - 1))) {
            std::printf("the page did not show its %d pieces\n", pieceCount);
            return 0;
        }
        if (round > 0) // the first page warms the caches
            paint.add(ms);
        bench::settle(0);
    }

    auto transport = server(false);
    OnboardingResearchPage page(services(transport), DictationCalls {}, timers);
    page.resize(1280, 800);
    page.show();
    layoutAndPaint(&page);
    bench::Samples arrival;
    for (int round = 0; round < arrivals; ++round) {
        const int i = round % pieceCount;
        ResearchSubstepEntry entry;
        entry.id = pieceId(i);
        entry.title = QStringLiteral("Piece %1").arg(i);
        transport->on("POST",
            QStringLiteral("/onboarding/substep/research/") + entry.id + QStringLiteral("/generate"),
            FakeOnboardingTransport::json(200, ready(i, round + 1)));
        QElapsedTimer clock;
        clock.start();
        runDetached(page.model()->store().load(entry, true));
        layoutAndPaint(&page);
        arrival.add(clock.nsecsElapsed() / 1e6);
    }

    std::printf("research page: %d pieces, %d pages, %d arrivals\n", pieceCount, pages, arrivals);
    bench::report("page with its data to first paint, median", paint.median(), "ms", paintTargetMs);
    bench::report("page with its data to first paint, worst", paint.worst(), "ms", paintTargetMs);
    bench::report(
        "one piece's arrival to relayout and paint, median", arrival.median(), "ms", arrivalTargetMs);
    bench::report("one piece's arrival to relayout and paint, worst", arrival.worst(), "ms", arrivalTargetMs);
    return 0;
}
