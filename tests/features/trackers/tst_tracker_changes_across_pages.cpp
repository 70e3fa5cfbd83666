// A tracker added on its form or removed from its list, read by every open
// page that shows trackers of its type (another list of the type, not a
// list of another type) and by the profile hub under them, against one fake
// server that keeps what was written.
#include "account_state/change_feed.h"
#include "fake_wait.h"
#include "features/profile/profile_hub_view_model.h"
#include "features/trackers/trackers_pages.h"
#include "features/trackers/trackers_view_models.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"
#include "ui/content/paginated_list_view.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void answer(FakeResponder& r, const Json& body)
{
    r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
}

// What the server holds: news feeds, and one Twitter account.
struct World {
    QStringList feeds { u"Daily"_s, u"Weekly"_s };

    Json list(const QStringList& names) const
    {
        Json items = Json::array();
        for (const QString& name : names)
            items.push_back({ { "id", json::toStd(name) }, { "name", json::toStd(name) },
                { "url", "https://example.com/" + json::toStd(name) } });
        return Json { { "data",
            { { "items", items },
                { "pagination", { { "page", 1 }, { "limit", 20 }, { "total", items.size() } } } } } };
    }
};

void serve(FakeHost& host, World& world)
{
    host.on("GET", u"/tracking/news/feeds"_s,
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, world.list(world.feeds)); });
    host.on("POST", u"/tracking/news/feeds"_s, [&world](const FakeRequest& request, FakeResponder& r) {
        const Json body = request.json();
        world.feeds << QString::fromStdString(body.value("name", body.value("feedName", std::string("?"))));
        answer(r, Json { { "status", "success" } });
    });
    host.on("DELETE", u"/tracking/news/feeds"_s, [&world](const FakeRequest&, FakeResponder& r) {
        world.feeds.removeFirst();
        answer(r, Json { { "status", "success" } });
    });
    host.on("GET", u"/tracking/twitter"_s,
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, world.list({ u"jack"_s })); });
}

QStringList shownBy(const TrackerListPage& page)
{
    QStringList names;
    for (const Json& item : page.list()->items())
        names << TrackerListViewModel::itemName(item);
    return names;
}

} // namespace

class TstTrackerChangesAcrossPages : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    int _hubLoads = 0;

    TrackersServices services()
    {
        TrackersServices s;
        s.client = _f->client.get();
        s.presenter = _presenter.presenter();
        s.push = [](QString) -> QCoro::Task<std::any> { co_return std::any(); };
        s.leave = [](std::any) {};
        return s;
    }
    ProfileServices hubServices()
    {
        ProfileServices s;
        s.fetchProfile = [this]() -> QCoro::Task<Json> {
            ++_hubLoads;
            co_return Json { { "name", "Olivia" } };
        };
        s.fetchPrompts = []() -> QCoro::Task<Json> { co_return Json::object(); };
        s.listDecisions = []() -> QCoro::Task<QList<Decision>> { co_return QList<Decision>(); };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _presenter.confirmAnswer = true;
        _hubLoads = 0;
    }
    void cleanup()
    {
        ChangeFeed::current().flush();
        _f.reset();
    }

    // One write of a news tracker: each open news list reads again once
    // (the one that removed, of itself), a Twitter list not at all, the
    // profile hub once; the news lists show what the server holds.
    void aWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("feeds");
        QTest::newRow("added on its form") << "add" << QStringList { "Daily", "Weekly", "Gazette" };
        QTest::newRow("removed from its list") << "remove" << QStringList { "Weekly" };
    }
    void aWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, feeds);
        World world;
        serve(_f->api, world);
        ProfileHubViewModel hub(hubServices());
        runTask(hub.load());
        TrackerListPage news(u"news"_s, services());
        TrackerListPage embedded(u"news"_s, services()); // the hub's own list of news feeds
        TrackerListPage twitter(u"twitter"_s, services());
        for (TrackerListPage* page : { &news, &embedded, &twitter }) {
            page->resize(700, 800);
            page->show();
        }
        QTRY_COMPARE(shownBy(news).size(), 2);
        QTRY_COMPARE(shownBy(embedded).size(), 2);
        QTRY_COMPARE(shownBy(twitter).size(), 1);
        QVERIFY(fakeSettle());
        const int newsBefore = _f->api.count("GET", u"/tracking/news/feeds"_s);
        const int twitterBefore = _f->api.count("GET", u"/tracking/twitter"_s);
        const int hubBefore = _hubLoads;

        TrackerFormViewModel form(u"news"_s, services());
        if (write == u"add") {
            form.setName(u"Gazette"_s);
            form.setUrl(u"https://gazette.example/rss"_s);
            QVERIFY(runTask(form.submit()));
        } else {
            news.viewModel()->remove(news.list()->items().first());
        }

        QTRY_COMPARE(_f->api.count("GET", u"/tracking/news/feeds"_s), newsBefore + 2);
        QTRY_COMPARE(_hubLoads, hubBefore + 1);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(_f->api.count("GET", u"/tracking/news/feeds"_s), newsBefore + 2);
        QCOMPARE(_f->api.count("GET", u"/tracking/twitter"_s), twitterBefore);
        QCOMPARE(_hubLoads, hubBefore + 1);
        QTRY_COMPARE(shownBy(news), feeds);
        QTRY_COMPARE(shownBy(embedded), feeds);
    }
};

VESK_TEST_MAIN(TstTrackerChangesAcrossPages)
#include "tst_tracker_changes_across_pages.moc"
