// A goal written on the goals page, by the assistant or by the walker's
// review of categories, read by every open page that shows goals: the
// goals page, the playbooks page (its playbooks follow the goals they
// serve) and the menu's counts, against one fake server that keeps what
// was written.
#include "app/chat_changes_to_feed.h"
#include "buses/menu_counts_bus.h"
#include "data/onboarding/onboarding_transport.h"
#include "fake_wait.h"
#include "features/onboarding/walker_page.h"
#include "features/planning/goals_page.h"
#include "features/planning/goals_view_model.h"
#include "features/playbooks/playbooks_view_models.h"
#include "feed_recorder.h"
#include "net/dio_client.h"
#include "planning_fixture.h"
#include "test_environment.h"

#include <QTest>

namespace {

void answer(FakeResponder& r, const Json& body)
{
    r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
}

// What the server holds: two goals.
struct World {
    QMap<QString, Json> goals { { "g1", PlanningFixture::goal("g1", "Grow orders") },
        { "g2", PlanningFixture::goal("g2", "Hire two") } };
};

void serve(FakeHost& host, World& world)
{
    host.on("PATCH", QStringLiteral("/goals/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        Json& goal = world.goals[request.param(QStringLiteral("id"))];
        const Json body = request.json();
        for (auto it = body.begin(); it != body.end(); ++it)
            goal[it.key()] = it.value();
        answer(r, PlanningFixture::success(goal));
    });
    host.on("DELETE", QStringLiteral("/goals/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        world.goals.remove(request.param(QStringLiteral("id")));
        answer(r, Json { { "status", "success" } });
    });
    host.on("GET", QStringLiteral("/goals"), [&world](const FakeRequest&, FakeResponder& r) {
        answer(r, PlanningFixture::page(world.goals.values(), 1, 1));
    });
    host.onJson("GET", QStringLiteral("/notes"), 200,
        Json { { "status", "success" },
            { "data",
                { { "items", Json::array() },
                    { "pagination", { { "page", 1 }, { "hasMore", false } } } } } });
    host.onJson("GET", QStringLiteral("/dashboard/menu-counts"), 200,
        Json { { "status", "ok" }, { "data", Json::object() } });
}

QStringList namesOf(const GoalsPage& page)
{
    QStringList names;
    for (const Goal& goal : page.viewModel()->state().goals)
        names << goal.id + u':' + goal.name;
    return names;
}

} // namespace

class TstGoalChangesAcrossPages : public QObject {
    Q_OBJECT
    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }
    void cleanup()
    {
        ChangeFeed::current().flush();
        onboarding::clearClientOverride();
    }

    // One write of goals: the goals page and the playbooks page each read
    // again once, the menu's counts once, and the goals page shows what the
    // server holds; a category saved in a rehearsal is none of the
    // account's and reaches no page.
    void aWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("reads"); // of each page and of the menu's counts
        QTest::addColumn<QStringList>("goals");
        QTest::newRow("deleted on the goals page") << "delete" << 1 << QStringList { "g2:Hire two" };
        QTest::newRow("renamed by the assistant")
            << "assistant" << 1 << QStringList { "g1:Grow repeat orders", "g2:Hire two" };
        QTest::newRow("two renamed by the assistant")
            << "assistant both" << 1 << QStringList { "g1:Grow repeat orders", "g2:Hire three" };
        QTest::newRow("goals changed by the assistant, none named")
            << "assistant none" << 1 << QStringList { "g1:Grow repeat orders", "g2:Hire two" };
        QTest::newRow("category given on a walk")
            << "category" << 1 << QStringList { "g1:Grow orders", "g2:Hire two" };
        QTest::newRow("category given on a rehearsal walk")
            << "rehearsal category" << 0 << QStringList { "g1:Grow orders", "g2:Hire two" };
    }
    void aWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(int, reads);
        QFETCH(QStringList, goals);
        World world;
        serve(f.host, world);
        f.confirmAnswers = { true };
        MenuCountsBus::instance(); // following the feed, as from the shell's start

        GoalsPage page(f.services());
        page.resize(1100, 800);
        page.show();
        QTRY_COMPARE(namesOf(page).size(), 2);
        PlaybooksServices playbookServices;
        playbookServices.presenter = f.recorder.presenter();
        PlaybooksSetupViewModel playbooks(playbookServices);
        playbooks.start();
        QTRY_VERIFY(playbooks.state().sections.isSettled());
        QVERIFY(fakeSettle());
        const int goalsBefore = f.host.count("GET", QStringLiteral("/goals"));
        const int playbooksBefore = f.host.count("GET", QStringLiteral("/notes"));
        const int menuBefore = f.host.count("GET", QStringLiteral("/dashboard/menu-counts"));
        FeedRecorder feed({ ChangeKind::goal });

        DioClient rehearsal;
        if (write == u"delete") {
            page.viewModel()->deleteGoal(page.viewModel()->state().goals.first());
        } else if (write.startsWith(u"assistant")) {
            // What the assistant's tools wrote before the stream said so.
            world.goals[QStringLiteral("g1")]["name"] = "Grow repeat orders";
            if (write == u"assistant both")
                world.goals[QStringLiteral("g2")]["name"] = "Hire three";
            ChatChangesToFeed().notifyGoalsChanged(write == u"assistant none" ? QStringList()
                    : write == u"assistant both"                              ? QStringList { "g1", "g2" }
                                                                              : QStringList { "g1" });
        } else {
            if (write == u"rehearsal category") {
                SignedInSession::initClient(rehearsal);
                onboarding::setClientOverride(&rehearsal);
            }
            runTask(walker::saveGoalCategory(QStringLiteral("g1"), QStringLiteral("growth")));
            QCOMPARE(f.host.count("PATCH", QStringLiteral("/goals/:id")), 1);
        }

        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + reads);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/goals")), goalsBefore + reads);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/notes")), playbooksBefore + reads);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(f.host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + reads);
        QCOMPARE(f.host.count("GET", QStringLiteral("/goals")), goalsBefore + reads);
        QCOMPARE(f.host.count("GET", QStringLiteral("/notes")), playbooksBefore + reads);
        QCOMPARE(feed.deliveries, reads);
        QTRY_COMPARE(namesOf(page), goals);
    }
};

VESK_TEST_MAIN(TstGoalChangesAcrossPages)
#include "tst_goal_changes_across_pages.moc"
