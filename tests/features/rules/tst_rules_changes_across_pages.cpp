// A source or a subject written on its page, read by every open page that
// shows it: another page of sources (one provider's), the menu's counts,
// against one fake server that keeps what was written.
#include "account_state/change_feed.h"
#include "buses/menu_counts_bus.h"
#include "fake_wait.h"
#include "features/rules/sources_view_model.h"
#include "features/rules/subjects_view_model.h"
#include "rules_fixture.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

namespace {

void answer(FakeResponder& r, const Json& body)
{
    r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
}

// What the server holds: two news sources and two subjects.
struct World {
    QMap<QString, QString> streams { { "a", "ACTIVE" }, { "b", "ACTIVE" } }; // id: status
    QStringList subjects { "s0", "s1" };

    Json streamList() const
    {
        Json items = Json::array();
        for (auto it = streams.begin(); it != streams.end(); ++it)
            if (it.value() != u"ARCHIVED")
                items.push_back({ { "id", json::toStd(it.key()) },
                    { "name", "feed " + json::toStd(it.key()) }, { "provider", "news" },
                    { "source", "olivia" }, { "kind", "POLL" }, { "status", json::toStd(it.value()) },
                    { "cadenceMinutes", 120 }, { "tags", Json::array() }, { "trackingBehavior", false },
                    { "boundDecisions", Json::array() } });
        return Json { { "status", "ok" }, { "data", { { "items", items }, { "total", items.size() } } } };
    }
    Json subjectList() const
    {
        Json list = Json::array();
        for (const QString& id : subjects)
            list.push_back({ { "id", json::toStd(id) }, { "name", "Subject " + json::toStd(id) },
                { "category", "TOPIC" }, { "aliases", Json::array() } });
        return Json { { "data", list } };
    }
};

void serve(FakeHost& host, World& world)
{
    host.on("GET", QStringLiteral("/bios/input-streams"),
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, world.streamList()); });
    host.on("PATCH", QStringLiteral("/bios/input-streams/:id"),
        [&world](const FakeRequest& request, FakeResponder& r) {
            const Json body = request.json();
            if (body.contains("status"))
                world.streams[request.param(QStringLiteral("id"))] = QString::fromStdString(body["status"]);
            answer(r, Json { { "status", "ok" } });
        });
    host.on("GET", QStringLiteral("/subjects"),
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, world.subjectList()); });
    host.on(
        "DELETE", QStringLiteral("/subjects/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
            world.subjects.removeAll(request.param(QStringLiteral("id")));
            r.reply(204);
        });
    host.onJson("GET", QStringLiteral("/dashboard/menu-counts"), 200,
        Json { { "status", "ok" }, { "data", Json::object() } });
}

QStringList idsOf(const QList<InputStreamRow>& rows)
{
    QStringList ids;
    for (const InputStreamRow& row : rows)
        ids << row.id + u':'
                + (row.status == InputStreamRowStatus::paused        ? QStringLiteral("PAUSED")
                        : row.status == InputStreamRowStatus::active ? QStringLiteral("ACTIVE")
                                                                     : QStringLiteral("OTHER"));
    return ids;
}

} // namespace

class TstRulesChangesAcrossPages : public QObject {
    Q_OBJECT
    RulesFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }
    void cleanup() { ChangeFeed::current().flush(); }

    // One write on a sources or the subjects page: the writer reads its
    // list again once, each other open page showing that kind once, the
    // menu's counts once, and every list shows what the server holds.
    void aWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("sources"); // what both sources pages show afterwards
        QTest::addColumn<int>("sourceReads"); // GET /bios/input-streams after the write, both pages
        QTest::addColumn<int>("subjectReads");
        QTest::newRow("source paused") << "pause" << QStringList { "a:PAUSED", "b:ACTIVE" } << 2 << 0;
        QTest::newRow("source stopped") << "stop" << QStringList { "b:ACTIVE" } << 2 << 0;
        QTest::newRow("cadence changed") << "cadence" << QStringList { "a:ACTIVE", "b:ACTIVE" } << 2 << 0;
        QTest::newRow("subject no longer watched")
            << "subject" << QStringList { "a:ACTIVE", "b:ACTIVE" } << 0 << 1;
    }
    void aWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, sources);
        QFETCH(int, sourceReads);
        QFETCH(int, subjectReads);
        World world;
        serve(f.host, world);
        RulesServices services = f.services();
        services.chooseCadence = [](int) -> QCoro::Task<std::optional<int>> { co_return 30; };
        f.confirmAnswers = { true };
        MenuCountsBus::instance(); // following the feed, as from the shell's start

        SourcesViewModel all(std::nullopt, std::nullopt, services);
        SourcesViewModel news(QStringLiteral("news"), std::nullopt, services);
        SubjectsViewModel subjects(services);
        runTask(all.reload());
        runTask(news.reload());
        runTask(subjects.reload());
        QVERIFY(fakeSettle());
        const int sourcesBefore = f.host.count("GET", QStringLiteral("/bios/input-streams"));
        const int subjectsBefore = f.host.count("GET", QStringLiteral("/subjects"));
        const int menuBefore = f.host.count("GET", QStringLiteral("/dashboard/menu-counts"));

        if (write == u"pause")
            all.pause(all.rows().first());
        else if (write == u"stop")
            all.stop(all.rows().first());
        else if (write == u"cadence")
            all.changeCadence(all.rows().first());
        else
            subjects.stopWatching(subjects.subjects().first());

        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), sourcesBefore + sourceReads);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/subjects")), subjectsBefore + subjectReads);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(f.host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QCOMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), sourcesBefore + sourceReads);
        QCOMPARE(f.host.count("GET", QStringLiteral("/subjects")), subjectsBefore + subjectReads);
        QCOMPARE(idsOf(all.rows()), sources);
        QCOMPARE(idsOf(news.rows()), sources);
        QCOMPARE(subjects.subjects().size(), write == u"subject" ? 1 : 2);
    }
};

VESK_TEST_MAIN(TstRulesChangesAcrossPages)
#include "tst_rules_changes_across_pages.moc"
