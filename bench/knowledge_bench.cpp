// Prints what the knowledge pages cost on the UI thread: the notes list with
// 1,000 loaded notes (its first screen and one scroll step), one keystroke in
// the notes search, the memory page with 400 items brought on screen once its
// data is in, and "What you run" with 50 places and 300 accounts sorted and
// painted once its data is in. Median and worst of each, against its
// target. bench::Samples to watch; not a test.

#include "account_state/scope_context_view_model.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/notes/notes_pages.h"
#include "features/operating_places/operating_places_pages.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 20;

Json note(int i)
{
    Json tags = Json::array({ "farm", "follow-up", "people", "events" });
    return Json { { "id", "n" + std::to_string(i) }, { "title", "Note number " + std::to_string(i) },
        { "content",
            "Daily egg yield is dropping in Shed 3, monitor for a week. Met the union leader again." },
        { "tags", tags }, { "isPrivate", i % 5 == 0 }, { "createdAt", "2026-12-01T10:00:00Z" },
        { "updatedAt", "2026-12-02T10:00:00Z" } };
}

Json memoryItems(const char* prefix, int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json { { "id", std::string(prefix) + std::to_string(i) },
            { "title", std::string("Item ") + std::to_string(i) },
            { "content", "Send the egg count every Friday,\n\nbefore noon. Confirm prices in writing." },
            { "hasHistory", i % 3 == 0 }, { "updatedAt", "2026-12-02T10:00:00Z" } });
    return Json { { "items", items } };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    if (!host.start())
        return 0;
    host.on("GET", "/notes", [](const FakeRequest& request, FakeResponder& r) {
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int limit = qMax(1, request.queryValue(QStringLiteral("limit")).toInt());
        Json items = Json::array();
        for (int i = 0; i < limit; ++i)
            items.push_back(note((page - 1) * limit + i));
        r.json(200,
            Json { { "status", "success" },
                { "data",
                    { { "items", items },
                        { "pagination",
                            { { "page", page }, { "limit", limit }, { "total", 1000 },
                                { "hasMore", page * limit < 1000 } } } } } });
    });
    host.onJson("GET", "/notes/memory", 200,
        Json { { "data",
            { { "pendingReview", memoryItems("p", 100) }, { "playbook", memoryItems("r", 100) },
                { "topicBriefs", memoryItems("t", 100) }, { "dailyBriefs", memoryItems("d", 100) } } } });
    SignedInSession session;
    session.start(host.url());
    NotesServices notes;
    notes.client = &DioClient::instance();

    // The notes list: pages of 25 until 1,000 notes are loaded.
    {
        NotesPage page(notes);
        page.resize(1280, 800);
        page.show();
        bench::settleUntil([&page] { return page.list() && page.list()->items().size() == 25; }, 5000);
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        for (int guard = 0; guard < 200 && page.list()->items().size() < 1000; ++guard) {
            bar->setValue(bar->maximum());
            bench::settleUntil([&page] { return !page.list()->isLoadingMore(); }, 2000);
        }
        std::printf("notes list: %d notes loaded\n", int(page.list()->items().size()));
        bar->setValue(0);
        bench::Samples first, step, keys;
        for (int i = 0; i < rounds; ++i) {
            first.add(bench::timedMs([&page] {
                page.list()->listView()->viewport()->update();
                page.repaint();
            }));
        }
        for (int i = 0; i < rounds * 5; ++i) {
            step.add(bench::timedMs([&page, bar, i] {
                bar->setValue(bar->minimum() + (i % 50) * 120);
                page.list()->listView()->viewport()->repaint();
            }));
        }
        for (int i = 0; i < rounds; ++i) {
            keys.add(bench::timedMs([&page, i] {
                page.searchField()->setText(QString(i % 8 + 1, QLatin1Char('e')));
                page.searchField()->repaint();
            }));
        }
        first.report("notes list: first screen with 1,000 notes loaded", 100);
        step.report("notes list: one scroll step", 16);
        keys.report("notes search: one keystroke", 16);
    }

    // The memory page: 400 items on screen once the inventory is in.
    {
        bench::Samples shown;
        for (int i = 0; i < 5; ++i) {
            MemoryPage page(notes);
            page.resize(1280, 800);
            page.show();
            bench::settleUntil([&page] { return page.viewModel()->state().inventory.isSettled(); }, 5000);
            shown.add(bench::timedMs([&page] {
                Q_EMIT page.viewModel()->changed();
                page.repaint();
            }));
        }
        shown.report("memory page: 400 items painted after their data", 100);
    }

    // "What you run": 50 places, 300 accounts.
    {
        QList<Subject> subjects;
        for (int i = 0; i < 50; ++i) {
            Subject s;
            s.id = QStringLiteral("p%1").arg(i);
            s.name = QStringLiteral("Place %1").arg(i);
            s.category = i % 4 == 0 ? QStringLiteral("REGION") : QStringLiteral("ORGANIZATION");
            subjects << s;
        }
        QList<LocationScopedStream> streams;
        for (int i = 0; i < 300; ++i) {
            LocationScopedStream s;
            s.id = QStringLiteral("s%1").arg(i);
            s.provider = QStringLiteral("shopify");
            s.label = QStringLiteral("Account %1").arg(i);
            if (i % 10 == 0)
                s.places = {};
            else if (i % 10 == 1)
                s.places = { QStringLiteral("gone") };
            else
                s.places = { QStringLiteral("p%1").arg(i % 50), QStringLiteral("p%1").arg((i + 7) % 50) };
            streams << s;
        }
        ScopeContextViewModel::SubjectsSource source;
        source.fetch = [subjects]() -> QCoro::Task<std::optional<QList<Subject>>> {
            const QList<Subject> copy = subjects;
            co_return copy;
        };
        ScopeContextViewModel::setSubjectsSource(source);
        bench::Samples shown;
        for (int i = 0; i < 5; ++i) {
            ScopeContextViewModel scope;
            OperatingPlacesServices services;
            services.scope = &scope;
            services.fetchStreams = [streams]() -> QCoro::Task<QList<LocationScopedStream>> {
                const QList<LocationScopedStream> copy = streams;
                co_return copy;
            };
            OperatesSubjectsPage page(services);
            page.resize(1280, 800);
            page.show();
            bench::settleUntil([&page] { return !page.viewModel()->state().loading(); }, 5000);
            shown.add(bench::timedMs([&page, &streams] {
                runDetached(page.viewModel()->refreshStreams());
                QCoreApplication::processEvents();
                page.repaint();
            }));
        }
        shown.report("places page: 50 places and 300 accounts sorted and painted", 100);
        ScopeContextViewModel::setSubjectsSource({});
    }
    return 0;
}
