// Prints what the help hub, the updates feed and the notification settings
// cost on the UI thread: a keystroke in the help search (filter and relayout
// of the whole catalogue) over 200 keystrokes; a page of 30 update rows
// appended, up to 300 rows, and the first page painted after its data; a
// burst of 20 notification changes within the 300 ms quiet period (one
// update, the work of each change). Median and worst against the targets;
// not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/help/help_hub_page.h"
#include "features/settings/notifications_settings_view_model.h"
#include "features/updates/updates_page.h"
#include "ui/kit/kit_text_controller.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QLayout>
#include <QListView>
#include <QScrollBar>

#include <memory>

namespace {

class Gate : public QObject {
    Q_OBJECT
public:
    QList<SocialUpdate> answer;
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

SocialUpdate update(int n)
{
    SocialUpdate u;
    u.id = QStringLiteral("u") + QString::number(n);
    u.title = QStringLiteral("Coffee prices climb for the third month running (%1)").arg(n);
    u.story = QStringLiteral("What I picked up overnight and why it matters to you, in two lines at most.");
    u.source = QStringLiteral("Market Wire");
    return u;
}

void helpSearch()
{
    HelpHubPage page;
    page.resize(1280, 800);
    page.show();
    bench::settle(100);
    const QStringList words { QStringLiteral("invoice"), QStringLiteral("dashboard"),
        QStringLiteral("connect"), QStringLiteral("zzz"), QStringLiteral("voice clip") };
    bench::Samples samples;
    int strokes = 0;
    while (strokes < 200) {
        for (const QString& word : words) {
            for (int i = 1; i <= word.size() && strokes < 200; ++i, ++strokes) {
                const QString text = word.left(i);
                samples.add(bench::timedMs([&] {
                    page.search()->setText(text);
                    page.layout()->activate();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                }));
            }
            page.search()->setText(QString());
            bench::settle(1);
        }
    }
    samples.report("help search keystroke (filter and relayout, 70 items)", 16);
}

void updatesPaging()
{
    std::vector<std::unique_ptr<Gate>> gates;
    UpdatesServices services;
    services.fetch = [&gates](UpdatesRequest r) -> QCoro::Task<std::optional<QList<SocialUpdate>>> {
        gates.push_back(std::make_unique<Gate>());
        Gate* gate = gates.back().get();
        for (int i = 0; i < 30; ++i)
            gate->answer << update(r.page * 30 + i);
        co_await qCoro(gate, &Gate::released);
        co_return gate->answer;
    };
    services.lastHasNextPage = [] { return std::optional<bool>(true); };
    UpdatesPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&gates] { return !gates.empty(); }, 2000);
    QElapsedTimer firstPaint;
    firstPaint.start();
    gates.back()->release();
    bench::waitFrom(firstPaint, [&page] { return page.list()->items().size() == 30; });
    bench::renderOnce(&page);
    const double paintedMs = firstPaint.nsecsElapsed() / 1e6;
    bench::report("updates first page painted after its data", paintedMs, "ms", 100);

    // Further pages, asked for by scrolling to the end as the user would.
    bench::Samples appends;
    bench::Samples appendOnly;
    while (page.list()->items().size() < 300) {
        const qsizetype before = page.list()->items().size();
        const size_t asked = gates.size();
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        if (!bench::settleUntil([&gates, asked] { return gates.size() > asked; }, 2000, 1))
            break;
        Gate* gate = gates.back().get();
        QElapsedTimer turn;
        turn.start();
        gate->release();
        bench::waitFrom(turn, [&page, before] { return page.list()->items().size() > before; });
        const double appended = turn.nsecsElapsed() / 1e6;
        // The frame that shows the new rows: the list repaints, the frame around it does not change.
        bench::renderOnce(page.list());
        appends.add(turn.nsecsElapsed() / 1e6);
        appendOnly.add(appended);
    }
    std::printf("updates rows loaded: %lld\n", static_cast<long long>(page.list()->items().size()));
    appends.report("updates page of 30 appended and the list painted", 16);
    appendOnly.report("updates page of 30 appended (rows in the list, before the paint)", 16);
}

void notificationBurst()
{
    int puts = 0;
    SettingsServices services;
    services.updateNotifications = [&puts](Json) -> QCoro::Task<NotificationPrefs> {
        ++puts;
        co_return NotificationPrefs {};
    };
    services.fetchNotifications = []() -> QCoro::Task<NotificationPreferencesResponse> {
        NotificationPreferencesResponse r;
        for (int i = 0; i < 8; ++i) {
            NotificationCategoryCatalogEntry e;
            e.key = QStringLiteral("c") + QString::number(i);
            e.label = e.key;
            e.defaultMinRelevance = 8;
            r.catalog << e;
        }
        co_return r;
    };
    services.fetchCallNotes = []() -> QCoro::Task<bool> { co_return false; };
    NotificationsSettingsViewModel model(services);
    model.start();
    bench::settleUntil([&model] { return model.state().prefs.isSettled(); }, 2000);
    bench::Samples work;
    for (int i = 0; i < 20; ++i) {
        CategoryPrefs prefs;
        prefs.push = i % 2;
        prefs.minRelevanceScore = 5 + i % 6;
        const QString key = QStringLiteral("c") + QString::number(i % 8);
        work.add(bench::timedMs([&] { model.updateCategory(key, prefs); }));
        bench::settle(10);
    }
    bench::settle(400);
    bench::report(
        "notification updates sent for a burst of 20 changes", puts, "PUT", 1, bench::Better::lower, 0);
    bench::report("notification updates sent, at least", puts, "PUT", 1, bench::Better::higher, 0);
    work.report("notification change, work per change", 8);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    helpSearch();
    updatesPaging();
    notificationBurst();
    return 0;
}

#include "settings_help_bench.moc"
