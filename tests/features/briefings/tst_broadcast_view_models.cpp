#include "briefings_fixture.h"
#include "fake_wait.h"
#include "features/briefings/broadcast_view_models.h"
#include "test_environment.h"

#include <QTest>

using namespace broadcast_formats;

namespace {

QByteArray activityBody(const QString& prefix, int count, int totalPages)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json { { "sagaId", QString(prefix + QString::number(i)).toStdString() } });
    const Json body { { "success", true },
        { "data", { { "items", items }, { "pagination", { { "totalPages", totalPages } } } } } };
    return QByteArray::fromStdString(body.dump());
}

} // namespace

class TstBroadcastViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    BriefingsRecorder _r;
    const QDateTime _now { QDate(2026, 3, 30), QTime(20, 0), Qt::UTC };

    BriefingsServices services() { return briefingsServices(*_f, _r, _now); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void badges_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone"); // "" for the secondary text colour
        QTest::newRow("in progress") << false << "IN_PROGRESS"
                                     << "IN PROGRESS"
                                     << "#ff3d4a94";
        QTest::newRow("lower case") << false << "completed"
                                    << "completed"
                                    << "#ff0f7b0f";
        QTest::newRow("failed") << false << "FAILED"
                                << "FAILED"
                                << "#ffe53e3e";
        QTest::newRow("other") << false << "PENDING"
                               << "PENDING"
                               << "";
        QTest::newRow("post pending") << true << "pending_approval"
                                      << "pending approval"
                                      << "#ffd97548";
        QTest::newRow("post success") << true << "SUCCESS"
                                      << "SUCCESS"
                                      << "#ff0f7b0f";
        QTest::newRow("post executing") << true << "EXECUTING"
                                        << "EXECUTING"
                                        << "#ff3d4a94";
        QTest::newRow("post unknown") << true << "UNKNOWN"
                                      << "UNKNOWN"
                                      << "";
    }
    void badges()
    {
        QFETCH(bool, post);
        QFETCH(QString, status);
        const Badge b = post ? postStatus(status) : runStatus(status);
        QTEST(b.text, "text");
        QTEST(b.tone ? b.tone->name(QColor::HexArgb) : QString(), "tone");
    }

    void runCardReadings()
    {
        const RunSummary bare = RunSummary::fromJson(Json { { "totalPosts", 1 } });
        QCOMPARE(bare.starter, QStringLiteral("Unknown User"));
        QCOMPARE(initialOf(bare.starter), QStringLiteral("U"));
        QCOMPARE(bare.title, QStringLiteral("Untitled Broadcast"));
        QCOMPARE(bare.status, QStringLiteral("UNKNOWN"));
        QCOMPARE(countChips(bare).size(), 1);
        QCOMPARE(countChips(bare).first().text, QStringLiteral("1 posts"));
        const RunSummary full = RunSummary::fromJson(
            Json { { "sagaId", 12 }, { "invokingUser", { { "name", "ada" } } }, { "totalPosts", 5 },
                { "successfulPosts", 3 }, { "failedPosts", 1 }, { "pendingApprovalPosts", 1 } });
        QCOMPARE(full.sagaId, QStringLiteral("12"));
        QStringList chips;
        for (const CountChip& c : countChips(full))
            chips << c.text;
        QCOMPARE(chips, (QStringList { "5 posts", "3 successful", "1 failed", "1 pending" }));
        // An empty name draws the neutral mark, never indexes an empty text.
        QCOMPARE(initialOf(QString()), QString());
        QCOMPARE(initialOf(QStringLiteral("  ")), QString());
        QCOMPARE(initialOf(QString::fromUtf8("\xF0\x9D\x90\x80x")).size(), 2);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("runDate");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("not a time") << "soon"
                                    << "soon"
                                    << "soon";
        QTest::newRow("future") << "2026-03-30T21:00:00Z"
                                << "Just now"
                                << "30/3/2026 21:00";
        QTest::newRow("90 s") << "2026-03-30T19:58:30Z"
                              << "1m ago"
                              << "30/3/2026 19:58";
        QTest::newRow("26 h") << "2026-03-29T18:00:00Z"
                              << "1d ago"
                              << "29/3/2026 18:00";
        QTest::newRow("10 days") << "2026-03-20T18:07:00Z"
                                 << "20/3/2026"
                                 << "20/3/2026 18:07";
        QTest::newRow("as parsed") << "2024-05-03T18:07:00Z"
                                   << "3/5/2024"
                                   << "3/5/2024 18:07";
    }
    void dates()
    {
        QFETCH(QString, text);
        QTEST(relativeTime(text, _now), "relative");
        QTEST(runDate(text), "runDate");
    }

    void postReadings()
    {
        QCOMPARE(platformName(QStringLiteral("TWITTER")), QStringLiteral("Twitter/X"));
        QCOMPARE(platformColour(QStringLiteral("TWITTER")).rgba(), 0xFF1DA1F2);
        QCOMPARE(platformName(QStringLiteral("mastodon")), QStringLiteral("Mastodon"));
        QCOMPARE(platformColour(QStringLiteral("mastodon")).rgba(), indigo);
        QCOMPARE(platformName(QString()), QStringLiteral("Unknown"));

        const RunPost two = RunPost::fromJson(Json { { "content",
            { { "media",
                  Json::array({ Json { { "url",
                                    "https:/"
                                    "/m/1.png" } },
                      Json { { "url",
                                 "https:/"
                                 "/m/2.mp4" },
                          { "type", "video" } },
                      3 }) },
                { "mediaUrl",
                    "https:/"
                    "/m/x.png" } } } });
        QCOMPARE(two.shownMedia().size(), 2);
        QCOMPARE(two.shownMedia()[0].type, QStringLiteral("image"));
        QCOMPARE(two.shownMedia()[1].type, QStringLiteral("video"));
        const RunPost one = RunPost::fromJson(Json { { "content",
            { { "mediaUrl",
                "https:/"
                "/m/x.png" } } } });
        QCOMPARE(one.shownMedia().size(), 1);
        const RunPost bare = RunPost::fromJson(Json { { "content", "text" }, { "user", 4 } });
        QCOMPARE(bare.action, QStringLiteral("post"));
        QCOMPARE(bare.user, QStringLiteral("Unknown User"));
        QVERIFY(bare.shownMedia().isEmpty());
        QCOMPARE(postsOf(Json { { "posts", Json::array({ 1, Json::object() }) } }).size(), 1);
        QVERIFY(postsOf(Json { { "posts", "x" } }).isEmpty());
    }

    void activityPagesUntilTheLast()
    {
        QList<QString> asked;
        _f->api.on("GET", "/broadcast/activity", [&asked](const FakeRequest& request, FakeResponder& r) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            asked << request.rawTarget;
            r.reply(200, { { "Content-Type", "application/json" } },
                activityBody(QStringLiteral("p%1-").arg(page), 2, 3));
        });
        BroadcastActivityViewModel vm(services());
        QVERIFY(!vm.state().load.isSettled());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.runs().isEmpty());
        QVERIFY(!asked.first().contains(QStringLiteral("status=")));
        QVERIFY(vm.showsSpinnerRow());
        vm.spinnerRowShown();
        vm.spinnerRowShown(); // one further page at a time
        QTRY_COMPARE(vm.runs().size(), 4);
        QCOMPARE(asked.size(), 2);
        vm.spinnerRowShown();
        QTRY_COMPARE(vm.runs().size(), 6);
        QVERIFY(!vm.showsSpinnerRow());
        vm.spinnerRowShown();
        QVERIFY(fakeSettle());
        QCOMPARE(asked.size(), 3);
        vm.open(1);
        QCOMPARE(_r.pushed, QStringList { QStringLiteral("/broadcast/saga/p1-1") });
    }

    void lateOldFilterPageIsDropped()
    {
        // The "ALL" page is held back until the "FAILED" page has arrived.
        QList<FakeResponder> held;
        _f->api.on("GET", "/broadcast/activity", [&held](const FakeRequest& request, FakeResponder& r) {
            if (request.queryValue(QStringLiteral("status")) == QLatin1String("FAILED")) {
                r.reply(
                    200, { { "Content-Type", "application/json" } }, activityBody(QStringLiteral("f"), 1, 1));
                return;
            }
            held << r; // answered later
        });
        BroadcastActivityViewModel vm(services());
        vm.load();
        QTRY_COMPARE(held.size(), 1);
        vm.setFilter(QStringLiteral("FAILED"));
        vm.setFilter(QStringLiteral("FAILED")); // the same value again does nothing
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.runs().isEmpty());
        const FakeRequest failed = _f->api.requests().last();
        QCOMPARE(failed.queryValue(QStringLiteral("status")), QStringLiteral("FAILED"));
        QCOMPARE(failed.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        held.first().reply(
            200, { { "Content-Type", "application/json" } }, activityBody(QStringLiteral("all"), 5, 1));
        QVERIFY(fakeSettle());
        QCOMPARE(vm.runs().size(), 1);
        QCOMPARE(textOf(vm.runs().first(), "sagaId"), QStringLiteral("f0"));
        QCOMPARE(_f->api.requests().size(), 2);
    }

    void failedFurtherPageIsTheErrorState()
    {
        _f->api.on("GET", "/broadcast/activity", [](const FakeRequest& request, FakeResponder& r) {
            if (request.queryValue(QStringLiteral("page")) == QLatin1String("2")) {
                r.reply(200, { { "Content-Type", "application/json" } }, R"({"status":"error"})");
                return;
            }
            r.reply(200, { { "Content-Type", "application/json" } }, activityBody(QStringLiteral("r"), 2, 3));
        });
        BroadcastActivityViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.runs().isEmpty());
        vm.spinnerRowShown();
        QTRY_VERIFY(vm.state().load.hasFailed());
        QCOMPARE(vm.state().load.error(), QStringLiteral("Failed to load broadcasts"));
        vm.load(); // "Try Again": page 1
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.runs().isEmpty());
        QCOMPARE(_f->api.requests().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(vm.runs().size(), 2);
    }

    void runWithoutIdCannotBeOpened()
    {
        _f->api.onJson("GET", "/broadcast/activity", 200,
            Json { { "success", true }, { "data", { { "items", Json::array({ Json::object() }) } } } });
        BroadcastActivityViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.runs().isEmpty());
        QVERIFY(!vm.showsSpinnerRow());
        vm.open(0);
        QVERIFY(_r.pushed.isEmpty());
    }

    void runPageConversationAndSnapshot()
    {
        _f->api.onJson("GET", "/broadcast/saga/:id", 200,
            Json { { "status", "success" },
                { "data",
                    { { "status", "COMPLETED" }, { "conversationId", "c/2" }, { "posts", Json::array() },
                        { "title", nullptr } } } });
        BroadcastRunViewModel withQuery(QStringLiteral("r1"), QStringLiteral("c1"), services());
        withQuery.load();
        QTRY_VERIFY(withQuery.state().run.isLoaded() && withQuery.run());
        QCOMPARE(withQuery.conversationRoute(), QStringLiteral("/conversation/c1?from=broadcast"));
        BroadcastRunViewModel fromRun(QStringLiteral("r1"), std::nullopt, services());
        fromRun.load();
        QTRY_VERIFY(fromRun.state().run.isLoaded() && fromRun.run());
        fromRun.openConversation();
        QCOMPARE(_r.pushed, QStringList { QStringLiteral("/conversation/c%2F2?from=broadcast") });
        QCOMPARE(QByteArray::fromStdString(
                     BroadcastRunViewModel::serialize(QStringLiteral("r1"), *fromRun.run()).dump()),
            QByteArray(R"({"id":"r1","status":"COMPLETED"})"));
        QCOMPARE(_f->api.requests().last().rawPath, QStringLiteral("/broadcast/saga/r1"));

        _f->api.onJson("GET", "/broadcast/saga/:id", 200, Json { { "success", true } });
        BroadcastRunViewModel noData(QStringLiteral("r2"), std::nullopt, services());
        noData.load();
        QTRY_VERIFY(noData.state().run.isLoaded());
        QVERIFY(!noData.run());
        QCOMPARE(noData.conversationRoute(), QString());

        _f->api.onJson("GET", "/broadcast/saga/:id", 200, Json { { "status", "error" } });
        BroadcastRunViewModel failed(QStringLiteral("r3"), std::nullopt, services());
        failed.load();
        QTRY_VERIFY(failed.state().run.hasFailed());
        QCOMPARE(failed.state().run.error(), QStringLiteral("Failed to load broadcast details"));
        // Only http(s) live links open outside.
        QVERIFY(!failed.openLivePost(QStringLiteral("file:/") + QStringLiteral("//etc/passwd")));
        QVERIFY(failed.openLivePost(QStringLiteral("https:/") + QStringLiteral("/x.example/p/1")));
        QCOMPARE(_r.opened.size(), 1);
    }
};

VESK_TEST_MAIN(TstBroadcastViewModels)
#include "tst_broadcast_view_models.moc"
