// The standing rules pages: 500 rules loaded from a loopback host and the
// list's first screen built and painted from them; a search keystroke and a
// place choice each rebuilding and painting it (median and worst of 200);
// 10,000 tag lists read into place choices, written back and labelled.
#include "bench_report.h"
#include "data/planning/scope_choice.h"
#include "fake_host.h"
#include "features/rules/decisions_page.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/kit/kit_text_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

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

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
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
    while (page.viewModel()->state().loading && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // The first screen from the loaded data: the list rebuilt from nothing
    // (a place that passes no rule first) and painted.
    page.viewModel()->setScopeFilter(QStringLiteral("business"));
    page.viewModel()->setSearch(QStringLiteral("zzz"));
    QElapsedTimer clock;
    clock.start();
    page.viewModel()->setSearch(QString());
    page.viewModel()->setScopeFilter(std::nullopt);
    page.grab();
    const double firstScreen = clock.nsecsElapsed() / 1e6;

    // What the event loop does before the next input: the events a change
    // posted are delivered and the rows it retired are deleted (deleteLater).
    // Without it the bench, which never returns to the loop, piles up
    // thousands of posted events and retired rows, and every later change
    // pays for walking them (Qt scans the thread's whole posted-event list on
    // each post and removal); the work is counted in the change that caused it.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    settle();
    QList<double> keystrokes;
    QList<double> places;
    const QString word = QStringLiteral("customer number 1");
    for (int i = 0; i < 200; ++i) {
        const QString text = word.left(1 + i % word.size());
        clock.restart();
        page.search()->setText(text);
        page.grab();
        settle();
        keystrokes << clock.nsecsElapsed() / 1e6;
    }
    page.search()->setText(QString());
    const QStringList keys { QStringLiteral("msg:whatsapp"), QStringLiteral("watch:news"),
        QStringLiteral("everywhere"), QStringLiteral("business") };
    for (int i = 0; i < 200; ++i) {
        clock.restart();
        page.viewModel()->setScopeFilter(keys.at(i % keys.size()));
        page.grab();
        settle();
        places << clock.nsecsElapsed() / 1e6;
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

    std::printf("rules loaded: %lld\n", static_cast<long long>(page.viewModel()->state().rules.size()));
    bench::report("500 rules: first screen after the data", firstScreen, "ms", 100);
    bench::report("search keystroke, median of 200", median(keystrokes), "ms", 16);
    bench::report(
        "search keystroke, worst of 200", *std::max_element(keystrokes.begin(), keystrokes.end()), "ms", 16);
    bench::report("place choice, median of 200", median(places), "ms", 16);
    bench::report("place choice, worst of 200", *std::max_element(places.begin(), places.end()), "ms", 16);
    bench::report("10,000 tag lists read, written and labelled", tagMs, "ms", 20);
    std::printf("(%lld tags and labels)\n", static_cast<long long>(written));
    std::printf("40-step plan timeline with 200 people: not measured (the timeline is not built yet)\n");
    return 0;
}
