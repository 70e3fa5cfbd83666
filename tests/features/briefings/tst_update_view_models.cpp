#include "briefings_fixture.h"
#include "fake_wait.h"
#include "features/briefings/update_formats.h"
#include "features/briefings/update_view_models.h"
#include "test_environment.h"

#include <QCoro/QCoroTimer>
#include <QTest>

using namespace update_formats;

namespace {

Json sibling(int i, const QString& publishedAt = {})
{
    Json s { { "id", QStringLiteral("s%1").arg(i).toStdString() },
        { "title", QStringLiteral("Item %1").arg(i).toStdString() } };
    if (!publishedAt.isEmpty())
        s["publishedAt"] = publishedAt.toStdString();
    return s;
}

Json updateWith(int siblings, qint64 siblingCount, qint64 developmentCount)
{
    Json list = Json::array();
    for (int i = 0; i < siblings; ++i)
        list.push_back(sibling(i));
    return Json { { "id", "u1" }, { "title", "T" }, { "publishedAt", "2026-03-30T10:00:00Z" },
        { "siblings", list }, { "siblingCount", siblingCount }, { "developmentCount", developmentCount } };
}

QByteArray data(const Json& item)
{
    return QByteArray::fromStdString(Json { { "data", item } }.dump());
}

} // namespace

class TstUpdateViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    BriefingsRecorder _r;
    const QDateTime _now { QDate(2026, 3, 30), QTime(14, 0), Qt::UTC };

    BriefingsServices services() { return briefingsServices(*_f, _r, _now); }
    void serveItem(int status, const QByteArray& body)
    {
        _f->api.on("GET", "/content/item/:id", [status, body](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, body);
        });
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void notFoundIsNotRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"gone"})");
        QTest::newRow("no data object") << 200 << QByteArray(R"({"success":true})");
    }
    void notFoundIsNotRetried()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        serveItem(status, body);
        UpdateByIdViewModel vm(QStringLiteral("x"), services());
        vm.load();
        QTRY_COMPARE(vm.body(), UpdateByIdViewModel::Body::unavailable);
        QCOMPARE(vm.title(), QStringLiteral("Update unavailable"));
        QCOMPARE(*vm.state().message(), QStringLiteral("This update is no longer available."));
        QCOMPARE(_f->api.requests().size(), 1);
        QVERIFY(_r.waits.isEmpty());
    }

    void retryLadder()
    {
        int calls = 0;
        _f->api.on("GET", "/content/item/:id", [&calls](const FakeRequest&, FakeResponder& r) {
            if (++calls <= 3) {
                r.reply(500, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            r.reply(200, { { "Content-Type", "application/json" } }, data(updateWith(0, 0, 1)));
        });
        UpdateByIdViewModel vm(QStringLiteral("a/b"), services());
        vm.load();
        QTRY_COMPARE(vm.body(), UpdateByIdViewModel::Body::update);
        QCOMPARE(calls, 4);
        QCOMPARE(_r.waits, (QList<qint64> { 1000, 2000, 4000 }));
        QCOMPARE(_f->api.requests().first().rawPath, QStringLiteral("/content/item/a%2Fb"));

        // Four failures: the error state, and "Retry" starts again.
        serveItem(500, "{}");
        _r.waits.clear();
        UpdateByIdViewModel failing(QStringLiteral("c"), services());
        failing.load();
        QTRY_COMPARE(failing.body(), UpdateByIdViewModel::Body::error);
        QCOMPARE(_r.waits.size(), 3);
        QCOMPARE(failing.title(), QStringLiteral("Couldn't load this update"));
        QCOMPARE(*failing.state().message(),
            QStringLiteral("Couldn't load this update. Check your connection and try again."));
        const qsizetype before = _f->api.requests().size();
        failing.load();
        QTRY_COMPARE(_f->api.requests().size(), before + 4);
    }

    void leavingDuringAWaitStops()
    {
        serveItem(500, "{}");
        BriefingsServices s = services();
        bool* released = new bool(false);
        s.sleep = [released](std::chrono::milliseconds) -> QCoro::Task<> {
            while (!*released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        auto* vm = new UpdateByIdViewModel(QStringLiteral("x"), s);
        vm->load();
        QTRY_COMPARE(_f->api.requests().size(), 1);
        delete vm;
        *released = true;
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.requests().size(), 1);
        delete released;
    }

    void lead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cut");
        const QString base(700, QLatin1Char('a'));
        QString breakAt450 = base;
        breakAt450[450] = QLatin1Char('\n');
        QTest::newRow("line break beyond 300") << breakAt450 << 450;
        QString spaceAt580 = base;
        spaceAt580[200] = QLatin1Char('\n');
        spaceAt580[580] = QLatin1Char(' ');
        QTest::newRow("line break early, space at 580") << spaceAt580 << 580;
        QTest::newRow("neither: 600") << base << 600;
        QString surrogate = base;
        surrogate[599] = QChar(0xD83D);
        surrogate[600] = QChar(0xDE00);
        QTest::newRow("no half pair") << surrogate << 599;
    }
    void lead()
    {
        QFETCH(QString, text);
        QFETCH(int, cut);
        QCOMPARE(update_formats::lead(text), text.left(cut) + QStringLiteral("…"));
        QVERIFY(!isLong(QString(600, QLatin1Char('a'))));
        QVERIFY(isLong(QString(601, QLatin1Char('a'))));
    }

    void linksAndTexts()
    {
        const QString video
            = QStringLiteral("https:/") + QStringLiteral("/video.example/watch?v=abc&t=9#top");
        QCOMPARE(momentLink(video, 75),
            QStringLiteral("https:/") + QStringLiteral("/video.example/watch?v=abc&t=75#top"));
        QCOMPARE(momentLink(QStringLiteral("https:/") + QStringLiteral("/v.example/x"), 0),
            QStringLiteral("https:/") + QStringLiteral("/v.example/x?t=0"));
        QCOMPARE(promptRoute(QStringLiteral("a&b=c d?")),
            QStringLiteral("/conversation/new?query=a%26b%3Dc%20d%3F"));
        QCOMPARE(feedbackText(QStringLiteral("T"), QStringLiteral("old news")),
            QStringLiteral("Off-target development: \"T\". Operator said: old news"));
        QCOMPARE(publishTooltip(std::nullopt), QStringLiteral("No publish date recorded"));
        QCOMPARE(publishTooltip(QDateTime(QDate(2026, 3, 30), QTime(8, 5, 9, 500), Qt::UTC)),
            QStringLiteral("2026-03-30 10:05:09")); // local: Europe/Berlin summer time

        SocialUpdate quoted = SocialUpdate::fromJson(
            Json { { "id", "q" }, { "quotedAuthorName", " " }, { "quotedAuthorUsername", "ann" } });
        QCOMPARE(quotedParty(quoted), QStringLiteral("@ann"));
        quoted.quotedAuthorUsername = QStringLiteral(" ");
        QCOMPARE(quotedParty(quoted), QStringLiteral("the original post"));

        const SocialUpdate u = SocialUpdate::fromJson(Json { { "id", "u" }, { "title", "" },
            { "publishedAt", "2026-03-30T10:00:00Z" }, { "relevanceScore", 0.5 } });
        const Json map = serialize(u);
        QCOMPARE(QByteArray::fromStdString(map.dump()),
            QByteArray(
                R"({"id":"u","title":"","platform":"TEXT","publishedAt":"2026-03-30T10:00:00.000Z","relevanceScore":0.5})"));
    }

    void timelineCountsAndOrder()
    {
        const SocialUpdate eleven = SocialUpdate::fromJson(updateWith(11, 15, 12));
        StoryTimelineViewModel vm(eleven, services());
        vm.start();
        QVERIFY(vm.state().refetch.isIdle());
        QVERIFY(!vm.siblings().isEmpty());
        QVERIFY(_f->api.requests().isEmpty()); // given siblings: no fetch
        QCOMPARE(vm.countLine(), QStringLiteral("15 earlier items on this story"));
        QCOMPARE(vm.shown().size(), 10);
        QCOMPARE(vm.showAllLabel(), QStringLiteral("Show all 11"));
        QCOMPARE(vm.notShownLine(), QStringLiteral("4 earlier items not shown"));
        vm.setSort(false);
        QCOMPARE(vm.shown().first().id, QStringLiteral("s10"));
        QCOMPARE(vm.shown().last().id, QStringLiteral("s1"));
        QCOMPARE(_f->prefs->getBool(StoryTimelineViewModel::sortKey), std::optional<bool>(false));
        vm.showAll();
        QCOMPARE(vm.shown().size(), 11);
        QCOMPARE(vm.showAllLabel(), QString());

        // The stored order applies to the next timeline.
        StoryTimelineViewModel next(SocialUpdate::fromJson(updateWith(10, 12, 11)), services());
        next.start();
        QVERIFY(!next.state().newestFirst);
        QCOMPARE(next.showAllLabel(), QString());
        QCOMPARE(next.notShownLine(), QStringLiteral("2 earlier items not shown"));
        StoryTimelineViewModel one(SocialUpdate::fromJson(updateWith(1, 2, 2)), services());
        QCOMPARE(one.countLine(), QStringLiteral("2 earlier items on this story"));
        QCOMPARE(one.notShownLine(), QStringLiteral("1 earlier item not shown"));
        StoryTimelineViewModel single(SocialUpdate::fromJson(updateWith(1, 1, 2)), services());
        QCOMPARE(single.countLine(), QStringLiteral("1 earlier item on this story"));
        QCOMPARE(single.notShownLine(), QString());
    }

    void rowsNewerUndatedAndFetchedOnce()
    {
        Json u = updateWith(0, 0, 1);
        u["siblings"] = Json::array(
            { sibling(1, "2026-03-30T12:00:00Z"), sibling(2, "2026-03-29T12:00:00Z"), sibling(3) });
        u["siblingCount"] = 3;
        StoryTimelineViewModel vm(SocialUpdate::fromJson(u), services());
        const QList<StoryDevelopment> rows = vm.shown();
        QVERIFY(vm.isNewer(rows[0]));
        QVERIFY(!vm.isNewer(rows[1]));
        QVERIFY(!vm.isNewer(rows[2]));
        QCOMPARE(vm.rowHeader(rows[0]), QStringLiteral("2h ago  ·  ") + rows[0].platformLabel());
        QVERIFY(vm.rowHeader(rows[2]).startsWith(QStringLiteral("Undated  ·  ")));

        int calls = 0;
        _f->api.on("GET", "/content/item/:id", [&calls](const FakeRequest& request, FakeResponder& r) {
            ++calls;
            if (request.param(QStringLiteral("id")) == QLatin1String("s2")) {
                r.reply(500, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            r.reply(200, { { "Content-Type", "application/json" } },
                data(Json { { "id", "s1" }, { "story", "  " }, { "publishedAt", "2026-03-30T12:00:00Z" } }));
        });
        vm.setRowOpen(QStringLiteral("s1"), true);
        QCOMPARE(vm.rowText(QStringLiteral("s1")), QStringLiteral("Opening this one…"));
        vm.setRowOpen(QStringLiteral("s1"), true); // no second fetch while one runs
        QTRY_VERIFY(vm.row(QStringLiteral("s1")).item().has_value());
        QCOMPARE(vm.rowText(QStringLiteral("s1")), QStringLiteral("Nothing more was captured for this one."));
        vm.setRowOpen(QStringLiteral("s1"), false);
        vm.setRowOpen(QStringLiteral("s1"), true); // kept
        QCOMPARE(calls, 1);
        vm.setRowOpen(QStringLiteral("s2"), true);
        QTRY_VERIFY(vm.row(QStringLiteral("s2")).failed());
        QCOMPARE(vm.rowText(QStringLiteral("s2")), QStringLiteral("I couldn't load this one right now."));
        vm.setRowOpen(QStringLiteral("s2"), false);
        vm.setRowOpen(QStringLiteral("s2"), true); // tries once more
        QTRY_COMPARE(calls, 3);
    }

    void refetchRunsOnce()
    {
        int calls = 0;
        _f->api.on("GET", "/content/item/:id", [&calls](const FakeRequest&, FakeResponder& r) {
            ++calls;
            r.reply(200, { { "Content-Type", "application/json" } }, data(updateWith(3, 3, 4)));
        });
        StoryTimelineViewModel vm(SocialUpdate::fromJson(updateWith(0, 0, 4)), services());
        vm.start();
        QVERIFY(vm.state().refetch.isLoading());
        vm.start(); // guarded
        QTRY_VERIFY(vm.state().refetch.isLoaded());
        QVERIFY(!vm.siblings().isEmpty());
        QCOMPARE(calls, 1);
        QCOMPARE(vm.siblings().size(), 3);

        // A refetch without siblings either: the section disappears.
        _f->api.onJson("GET", "/content/item/:id", 200, Json { { "data", updateWith(0, 0, 2) } });
        StoryTimelineViewModel empty(SocialUpdate::fromJson(updateWith(0, 0, 2)), services());
        empty.start();
        QTRY_VERIFY(empty.state().refetch.isLoaded());
        QVERIFY(empty.siblings().isEmpty());
        // A failed refetch: the unavailable card.
        _f->api.onJson("GET", "/content/item/:id", 500, Json::object());
        StoryTimelineViewModel failed(SocialUpdate::fromJson(updateWith(0, 0, 2)), services());
        failed.start();
        QTRY_VERIFY(failed.state().refetch.hasFailed());
    }
};

VESK_TEST_MAIN(TstUpdateViewModels)
#include "tst_update_view_models.moc"
