// Prints what the competitors, playbooks and tracker pages cost on the UI
// thread: the competitors page with 200 persons painted once their data is
// in, one search keystroke over its cards and the turns after it while the
// cards out of view catch up; the playbooks page with 300
// playbooks painted once their data is in, and one keystroke; the tracker
// list with 500 loaded items, one scroll step. Median and worst of each,
// against its target. Not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/competitors/competitors_pages.h"
#include "features/playbooks/playbooks_pages.h"
#include "features/trackers/trackers_pages.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/elegant_card.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int paintRounds = 10;
constexpr int keyRounds = 200;
const char* const platforms[] = { "TWITTER", "LINKEDIN", "INSTAGRAM", "YOUTUBE", "TIKTOK" };
const char* const lines[] = { "growth", "restaurant", "retail", "poultry", "politics", "" };

Json persons(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        Json accounts = Json::array();
        for (int a = 0; a < 1 + i % 4; ++a)
            accounts.push_back(Json { { "id", "a" + std::to_string(i) + "-" + std::to_string(a) },
                { "platform", platforms[(i + a) % 5] }, { "platformHandle", "handle_" + std::to_string(i) },
                { "label", a == 0 ? "Main rival" : "" } });
        items.push_back(Json { { "competitorUserId", "p" + std::to_string(i) },
            { "name", "Competitor number " + std::to_string(i) }, { "accounts", accounts } });
    }
    return Json { { "status", "success" }, { "data", { { "items", items } } } };
}

Json playbooks(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        Json playbookTags = Json::array();
        if (*lines[i % 6])
            playbookTags.push_back(lines[i % 6]);
        items.push_back(
            Json { { "id", "pb" + std::to_string(i) }, { "title", "Playbook " + std::to_string(i) },
                { "content", "Keep replies short.\n## When\nWithin the hour.\n## Avoid\nDiscounts." },
                { "tags", Json::array({ "playbook:business" }) }, { "playbookTags", playbookTags },
                { "isPrivate", false }, { "isPlaybook", true }, { "createdAt", "2026-12-01T10:00:00Z" },
                { "updatedAt", "2026-12-02T10:00:00Z" } });
    }
    return Json { { "status", "success" },
        { "data", { { "items", items }, { "pagination", { { "page", 1 }, { "hasMore", false } } } } } };
}

// One keystroke as the window sees it: the search text changes, then the
// event loop lays out and repaints what was marked dirty, and only that.
template<typename Change> double keystroke(Change change)
{
    return bench::timedMs([&] {
        change();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    });
}

// The cards the playbooks page shows now.
QList<QWidget*> shownRows(QWidget* page)
{
    QList<QWidget*> shown;
    for (QWidget* row : page->findChildren<ElegantCard*>())
        if (row->isVisibleTo(page))
            shown << row;
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    if (!host.start())
        return 0;
    QElapsedTimer answered; // restarted when a reply leaves the host
    const Json people = persons(200);
    host.on("GET", "/competitors", [&](const FakeRequest&, FakeResponder& r) {
        r.json(200, people);
        answered.start();
    });
    const Json notes = playbooks(300);
    host.on("GET", "/notes", [&](const FakeRequest&, FakeResponder& r) {
        r.json(200, notes);
        answered.start();
    });
    host.on("GET", "/tracking/twitter", [](const FakeRequest& request, FakeResponder& r) {
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int limit = qMax(1, request.queryValue(QStringLiteral("limit")).toInt());
        Json items = Json::array();
        for (int i = (page - 1) * limit; i < page * limit && i < 500; ++i)
            items.push_back(
                Json { { "id", "t" + std::to_string(i) }, { "screen_name", "voice_" + std::to_string(i) },
                    { "url", "https://x.example/voice_" + std::to_string(i) } });
        r.json(200,
            Json { { "data",
                { { "items", items },
                    { "pagination",
                        { { "page", page }, { "limit", limit }, { "total", 500 },
                            { "hasNext", page * limit < 500 } } } } } });
    });
    SignedInSession session;
    session.start(host.url());

    {
        CompetitorsServices services;
        services.client = &DioClient::instance();
        CompetitorsPage page(services);
        page.resize(1280, 800);
        page.show();
        bench::Samples paint, keys;
        for (int i = 0; i < paintRounds; ++i) {
            page.viewModel()->load();
            bench::settleUntil([&] { return page.viewModel()->state().persons.isLoading(); }, 2000, 1);
            paint.add(bench::waitFrom(answered, [&] { return page.viewModel()->state().persons.isSettled(); })
                + bench::timedMs([&] { bench::renderOnce(&page); }));
        }
        std::printf("competitors page: %d cards\n", int(page.cards().size()));
        // As on the playbooks page: a person types once the window has painted.
        bench::settle(300);
        const char* typed[] = { "c", "co", "com", "comp", "compe", "1", "12", "main", "handle_19", "" };
        auto* grid = page.findChild<CardGrid*>();
        bench::Samples same, other, after;
        for (int i = 0; i < keyRounds; ++i) {
            const QList<int> before = page.viewModel()->displayedIndexes();
            const double ms
                = keystroke([&] { page.viewModel()->setSearchText(QString::fromLatin1(typed[i % 10])); });
            keys.add(ms);
            (page.viewModel()->displayedIndexes() == before ? same : other).add(ms);
            // The next key comes later than the cards out of view catch up.
            for (int turn = 0; grid && grid->pendingCards() > 0 && turn < 100; ++turn)
                after.add(keystroke([] {}));
        }
        paint.report("competitors page: 200 persons painted after their data", 100);
        keys.report("competitors search: one keystroke", 16);
        same.report("competitors search: a keystroke that keeps the shown cards", 16);
        other.report("competitors search: a keystroke that changes the shown cards", 16);
        std::printf("competitors search: %d turns after the keystrokes\n", int(after.ms.size()));
        if (!after.ms.empty())
            after.report("competitors search: a turn while the cards out of view catch up", 16);
    }
    {
        PlaybooksServices services;
        services.client = &DioClient::instance();
        PlaybooksSetupPage page(services);
        page.resize(1280, 800);
        page.show();
        bench::Samples paint, keys;
        page.viewModel()->start();
        for (int i = 0; i < paintRounds; ++i) {
            page.viewModel()->load();
            bench::settleUntil([&] { return page.viewModel()->state().sections.isLoading(); }, 2000, 1);
            // Until the cards stand on the page, not only until the model
            // has its rows: the page builds and shows them a turn later.
            paint.add(bench::waitFrom(answered, [&] {
                return !page.viewModel()->state().sections.isLoading() && shownRows(&page).size() > 1;
            }) + bench::timedMs([&] { bench::renderOnce(&page); }));
        }
        // A person types once the page has painted in its window, which the
        // rendering above does not do: let the window paint first.
        bench::settle(300);
        const char* typed[] = { "p", "pl", "pla", "play", "1", "12", "hour", "discount", "zz", "" };
        bench::Samples same, other;
        for (int i = 0; i < keyRounds; ++i) {
            const QList<QWidget*> before = shownRows(&page);
            const double ms
                = keystroke([&] { page.viewModel()->setSearchText(QString::fromLatin1(typed[i % 10])); });
            keys.add(ms);
            (shownRows(&page) == before ? same : other).add(ms);
        }
        paint.report("playbooks page: 300 playbooks painted after their data", 100);
        keys.report("playbooks search: one keystroke", 16);
        same.report("playbooks search: a keystroke that keeps the shown rows", 16);
        other.report("playbooks search: a keystroke that changes the shown rows", 16);
    }
    {
        TrackersServices services;
        services.client = &DioClient::instance();
        TrackerListPage page(QStringLiteral("twitter"), services);
        page.resize(1280, 800);
        page.show();
        bench::settleUntil([&page] { return page.list() && page.list()->items().size() >= 20; }, 5000);
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        for (int guard = 0; guard < 100 && page.list()->items().size() < 500; ++guard) {
            bar->setValue(bar->maximum());
            bench::settleUntil([&page] { return !page.list()->isLoadingMore(); }, 2000);
        }
        std::printf("tracker list: %d items loaded\n", int(page.list()->items().size()));
        bench::Samples step;
        for (int i = 0; i < keyRounds; ++i) {
            step.add(bench::timedMs([&] {
                bar->setValue(bar->minimum() + (i % 60) * 120);
                page.list()->listView()->viewport()->repaint();
            }));
        }
        step.report("tracker list: one scroll step with 500 items", 16);
    }
    return 0;
}
