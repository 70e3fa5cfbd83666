// The standing rules pages: 500 rules loaded from a loopback host and the
// list's first screen built and painted from them; a search keystroke and a
// place choice each rebuilding and painting it (median and worst of 200);
// 10,000 tag lists read into place choices, written back and labelled; a
// 40-step follow-up plan with 200 people: its timeline cells, and its
// detail page's body built and painted.
//
// "planning_pages_bench places" runs the place choices alone, and under
// callgrind started with --collect-atstart=no counts only their work.
#include "bench_report.h"
#include "data/planning/scope_choice.h"
#include "fake_host.h"
#include "features/planning/plan_detail_page.h"
#include "features/planning/plan_detail_view_model.h"
#include "features/planning/plan_timeline.h"
#include "features/rules/decisions_page.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// An expression, like assert's when it is off, so that it can stand alone as
// an if's body.
#define CALLGRIND_TOGGLE_COLLECT ((void)0)
#endif

namespace {

using bench::median;

const char* const kTags[][3] = { { "pipeline:messaging", "provider:whatsapp", "" }, { "news.layer3", "", "" },
    { "twitter.layer2", "news.layer3", "" }, { "provider:razorpay", "subject:s1", "tag:vip" },
    { "content.layer3", "foo.layer3", "" }, { "", "", "" } };

Json rules(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json tags = Json::array();
        for (const char* tag : kTags[i % 6]) {
            if (*tag)
                tags.push_back(tag);
        }
        Json actions = Json::array();
        for (int a = 0; a < i % 3; ++a)
            actions.push_back(Json { { "id", "a" + std::to_string(a) }, { "prose", "Draft a reply" },
                { "relevanceScore", 5 }, { "sortOrder", a }, { "requiresApproval", a == 0 } });
        list.push_back(Json { { "id", "r" + std::to_string(i) },
            { "condition", "When a customer number " + std::to_string(i) + " asks about the order" },
            { "status", i % 5 == 0 ? "PAUSED" : "ACTIVE" }, { "relevanceScore", i % 11 },
            { "triggerCount", i % 4 },
            { "lastTriggeredAt", i % 4 ? Json("2026-03-01T10:00:00Z") : Json(nullptr) }, { "boundTo", tags },
            { "actions", actions }, { "createdAt", "2026-02-01T10:00:00Z" },
            { "updatedAt", "2026-02-02T10:00:00Z" } });
    }
    return list;
}

// Counts the paint events widgets receive: each measured change must have
// been painted by the window itself.
class PlanningBenchPaints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    const bool placesOnly = app.arguments().contains(QStringLiteral("places"));
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    if (!host.start())
        return 1;
    SignedInSession session;
    session.start(host.url());
    const Json all = rules(500);
    host.on("GET", QStringLiteral("/decisions"), [&all](const FakeRequest& request, FakeResponder& r) {
        const int page = request.queryValue(QStringLiteral("page")).toInt();
        Json items = Json::array();
        for (int i = (page - 1) * 100; i < page * 100 && i < int(all.size()); ++i)
            items.push_back(all[std::size_t(i)]);
        r.json(200, Json { { "status", "success" }, { "data", { { "items", items } } } });
    });

    RulesServices services;
    services.permission = [](const QString&) { return true; };
    services.push = [](const QString&) {};
    DecisionsPage page(std::nullopt, services);
    page.resize(1280, 800);
    page.show();
    QElapsedTimer wait;
    wait.start();
    // Under a profiler the load takes many times longer.
    while (!page.viewModel()->state().list.isSettled() && wait.elapsed() < (placesOnly ? 300000 : 10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // The first screen from the loaded data: the list rebuilt from nothing
    // (a place that passes no rule first) and painted.
    page.viewModel()->setScopeFilter(QStringLiteral("business"));
    page.viewModel()->setSearch(QStringLiteral("zzz"));
    // The rows the list keeps waiting for their keys go too: a new load's
    // rows share no key with them.
    page.navigator()->setItems(0, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QElapsedTimer clock;
    clock.start();
    page.viewModel()->setSearch(QString());
    page.viewModel()->setScopeFilter(std::nullopt);
    page.grab();
    const double firstScreen = clock.nsecsElapsed() / 1e6;

    // What the event loop does before the next input: the events a change
    // posted are delivered (its layout requests, then the window's update
    // request, which repaints through the backing store what the change
    // marked dirty, and only that) and the rows it retired are deleted
    // (deleteLater). Without it the bench, which never returns to the loop,
    // piles up thousands of posted events and retired rows, and every later
    // change pays for walking them (Qt scans the thread's whole posted-event
    // list on each post and removal); the work is counted in the change that
    // caused it. A grab() on top would paint the whole page a second time,
    // into a pixmap the window never shows.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    PlanningBenchPaints paints;
    app.installEventFilter(&paints);
    int unpainted = 0;
    const auto frame = [&settle, &paints, &unpainted] {
        const int before = paints.count;
        settle();
        if (paints.count == before)
            ++unpainted;
    };
    settle();
    QList<double> keystrokes;
    QList<double> places;
    const QString word = QStringLiteral("customer number 1");
    for (int i = 0; i < (placesOnly ? 0 : 200); ++i) {
        const QString text = word.left(1 + i % word.size());
        clock.restart();
        page.search()->setText(text);
        frame();
        keystrokes << clock.nsecsElapsed() / 1e6;
    }
    page.search()->setText(QString());
    const QStringList keys { QStringLiteral("msg:whatsapp"), QStringLiteral("watch:news"),
        QStringLiteral("everywhere"), QStringLiteral("business") };
    if (placesOnly)
        CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < 200; ++i) {
        clock.restart();
        page.viewModel()->setScopeFilter(keys.at(i % keys.size()));
        frame();
        places << clock.nsecsElapsed() / 1e6;
    }
    if (placesOnly) {
        CALLGRIND_TOGGLE_COLLECT;
        std::printf("rules loaded: %lld\n", static_cast<long long>(page.viewModel()->rules().size()));
        bench::report("place choice, median of 200", median(places), "ms", 16);
        bench::report(
            "place choice, worst of 200", *std::max_element(places.begin(), places.end()), "ms", 16);
        return 0;
    }

    QList<QStringList> lists;
    for (int i = 0; i < 10000; ++i) {
        QStringList tags;
        for (const char* tag : kTags[i % 6]) {
            if (*tag)
                tags << QString::fromLatin1(tag);
        }
        lists << tags;
    }
    clock.restart();
    qsizetype written = 0;
    for (const QStringList& tags : lists) {
        const scope_choice::ScopeChoice choice = scope_choice::ScopeChoice::read(tags);
        written += choice.tags().size() + scope_choice::chipLabels(tags).size();
    }
    const double tagMs = clock.nsecsElapsed() / 1e6;

    std::printf("rules loaded: %lld\n", static_cast<long long>(page.viewModel()->rules().size()));
    bench::report("500 rules: first screen after the data", firstScreen, "ms", 100);
    bench::report("search keystroke, median of 200", median(keystrokes), "ms", 16);
    bench::report(
        "search keystroke, worst of 200", *std::max_element(keystrokes.begin(), keystrokes.end()), "ms", 16);
    bench::report("place choice, median of 200", median(places), "ms", 16);
    bench::report("place choice, worst of 200", *std::max_element(places.begin(), places.end()), "ms", 16);
    bench::report("10,000 tag lists read, written and labelled", tagMs, "ms", 20);
    std::printf("(%lld tags and labels)\n", static_cast<long long>(written));

    // A 40-step plan with 200 people spread over its steps: the timeline's
    // cells computed (everyone mode, every step aggregated over every
    // person), and the detail page's body built and painted from them.
    Json steps = Json::array();
    for (int i = 0; i < 40; ++i)
        steps.push_back(Json { { "order", i + 1 }, { "offsetMinutes", i * 1440 }, { "brief", "A nudge" } });
    const Json plan { { "id", "p40" }, { "name", "Forty touches" }, { "status", "ACTIVE" },
        { "steps", steps }, { "maxSteps", 30 } };
    static const char* const kStatuses[]
        = { "ACTIVE", "WAITING", "PAUSED", "REPLIED", "COMPLETED", "STOPPED" };
    Json people = Json::array();
    for (int i = 0; i < 200; ++i)
        people.push_back(Json { { "id", "e" + std::to_string(i) }, { "status", kStatuses[i % 6] },
            { "currentStep", i % 40 }, { "contact", { { "name", "Person " + std::to_string(i) } } } });
    host.onJson(
        "GET", QStringLiteral("/sequences/:id"), 200, Json { { "status", "success" }, { "data", plan } });
    host.onJson("GET", QStringLiteral("/sequences/:id/enrollments"), 200,
        Json { { "status", "success" }, { "data", people } });
    PlanningServices planning;
    PlanDetailPage detail(QStringLiteral("p40"), planning);
    detail.resize(1280, 800);
    detail.show();
    wait.restart();
    while ((detail.viewModel()->isLoading() || !detail.viewModel()->plan()) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QList<double> cellRuns;
    for (int i = 0; i < 50; ++i) {
        clock.restart();
        const QList<plan_timeline::Cell> cells = detail.viewModel()->cells();
        cellRuns << clock.nsecsElapsed() / 1e6;
        if (cells.size() != 40)
            std::printf("timeline cells: %lld (expected 40)\n", static_cast<long long>(cells.size()));
    }
    QList<double> pageRuns;
    for (int i = 0; i < 20; ++i) {
        clock.restart();
        detail.render();
        frame();
        pageRuns << clock.nsecsElapsed() / 1e6;
    }
    bench::report("40-step plan, 200 people: timeline cells, median of 50", median(cellRuns), "ms", 16);
    bench::report(
        "40-step plan, 200 people: page body built and painted, median of 20", median(pageRuns), "ms", 16);
    if (unpainted > 0)
        std::printf("(%d changes painted nothing)\n", unpainted);
    return 0;
}
