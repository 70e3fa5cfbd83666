#include "data/insights/broadcast_runs_client.h"
#include "data/insights/digest.h"
#include "data/insights/digest_repository.h"
#include "net/net_fixture.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

namespace {

Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}

} // namespace

class TstDigestData : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    const QDateTime _now { QDate(2026, 3, 30), QTime(10, 15) }; // local, the day after the spring change

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void digestRecordReadsAndWritesBack()
    {
        const Digest d = Digest::fromJson(
            Json { { "id", "d1" }, { "userId", "u" }, { "digestType", "EVENING" }, { "content", "x" },
                { "audioUrl",
                    "https:/"
                    "/cdn/a.mp3" },
                { "summary", "s" }, { "createdAt", "2024-05-03T18:07:00Z" }, { "updatedAt", nullptr } });
        QCOMPARE(d.briefTitle(), QStringLiteral("Evening Brief"));
        QVERIFY(d.hasAudio());
        QCOMPARE(d.createdAt.timeSpec(), Qt::UTC);
        QCOMPARE(d.timeOfDay(), QStringLiteral("6:07 PM")); // as parsed, whatever TZ says
        QCOMPARE(d.formattedDate(QDate(2024, 6, 1)), QStringLiteral("May 3"));
        QCOMPARE(Digest::fromJson(d.toJson()), d);
        QVERIFY(!d.toJson()["updatedAt"].is_string());

        const Digest bare = Digest::fromJson(Json::object(), _now);
        QCOMPARE(bare.digestType, QStringLiteral("MORNING"));
        QCOMPARE(bare.briefTitle(), QStringLiteral("Daily Brief"));
        QCOMPARE(bare.createdAt, _now);
        QCOMPARE(bare.formattedDate(_now.date()), QStringLiteral("Today"));
        QVERIFY(!bare.hasAudio());
        QVERIFY(!Digest::fromJson(Json { { "audioUrl", "" } }).hasAudio());
        QCOMPARE(Digest::fromJson(Json { { "digestType", "evening" } }).briefTitle(),
            QStringLiteral("Daily Brief"));

        // A member of another type, or a time that does not parse, fails.
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Digest::fromJson(Json { { "id", 5 } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Digest::fromJson(Json { { "summary", true } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Digest::fromJson(Json { { "createdAt", "yesterday" } }));
    }

    void derivedTexts_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("day");
        // Today is 2026-03-30 local: Europe/Berlin moved to summer time on
        // the 29th, so today's midnight minus 24 hours is the 28th at 23:00;
        // "Yesterday" is the calendar day before, the 29th.
        QTest::newRow("midnight") << "2026-03-30T00:00:00"
                                  << "12:00 AM"
                                  << "Today";
        QTest::newRow("noon") << "2026-03-30T12:00:00"
                              << "12:00 PM"
                              << "Today";
        QTest::newRow("evening") << "2026-03-29T19:05:00"
                                 << "7:05 PM"
                                 << "Yesterday";
        QTest::newRow("yesterday just after midnight") << "2026-03-29T00:30:00"
                                                       << "12:30 AM"
                                                       << "Yesterday";
        QTest::newRow("two days") << "2026-03-28T23:59:00"
                                  << "11:59 PM"
                                  << "Mar 28";
        QTest::newRow("other year") << "2023-12-07T09:30:00"
                                    << "9:30 AM"
                                    << "Dec 7";
        QTest::newRow("future") << "2026-04-02T13:01:00"
                                << "1:01 PM"
                                << "Apr 2";
        QTest::newRow("utc keeps its day") << "2026-03-29T23:30:00Z"
                                           << "11:30 PM"
                                           << "Yesterday";
    }
    void derivedTexts()
    {
        QFETCH(QString, createdAt);
        const Digest d = Digest::fromJson(Json { { "createdAt", createdAt.toStdString() } });
        QTEST(d.timeOfDay(), "time");
        QTEST(d.formattedDate(_now.date()), "day");
    }

    void contentPreview_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("preview");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("markdown") << "## Morning\n\n**Three** things: see [the memo](https://x/y)"
                                  << "Morning Three things: see the memo";
        QTest::newRow("code and lists stay") << "- `a` and ```b``` _c_"
                                             << "- a and b _c_";
        QTest::newRow("exactly 100") << QString(100, QLatin1Char('a')) << QString(100, QLatin1Char('a'));
        QTest::newRow("101") << QString(101, QLatin1Char('a')) << QString(100, QLatin1Char('a')) + "...";
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("no half pair")
            << QString(99, QLatin1Char('a')) + face + "b" << QString(99, QLatin1Char('a')) + "...";
    }
    void contentPreview()
    {
        QFETCH(QString, content);
        Digest d;
        d.content = content;
        QTEST(d.contentPreview(), "preview");
    }

    void listReplies()
    {
        const DigestListResponse a = DigestListResponse::fromJson(parsed(
            R"({"success":true,"data":{"items":[{"id":"a"},{"id":"b"}],"pagination":{"page":2,"totalPages":2}}})"));
        QCOMPARE(a.digests.size(), 2);
        QVERIFY(!a.pagination.hasMore());
        const DigestListResponse b = DigestListResponse::fromJson(parsed(R"({"digests":[{"id":"c"}]})"));
        QCOMPARE(b.digests.first().id, QStringLiteral("c"));
        QCOMPARE(b.pagination.limit, 20);
        QVERIFY(!b.pagination.hasMore());
        QVERIFY(DigestListResponse::fromJson(parsed(R"({"pagination":{"page":1,"totalPages":3}})"))
                    .pagination.hasMore());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, DigestListResponse::fromJson(parsed(R"({"data":[]})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, DigestListResponse::fromJson(parsed(R"({"items":[1]})")));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, DigestListResponse::fromJson(parsed(R"({"pagination":{"page":"2"}})")));
    }

    void repositoryAnswers()
    {
        DigestRepository repo(_f->client.get(), [this] { return _now; });
        _f->api.onJson("GET", "/digest/history", 200,
            parsed(R"({"data":{"digests":[{"id":"a"}],"pagination":{"page":1,"totalPages":3}}})"));
        const DigestListResponse page = runTask(repo.getDigests(1));
        QCOMPARE(page.digests.size(), 1);
        QVERIFY(page.pagination.hasMore());
        const FakeRequest history = _f->api.requests("GET", "/digest/history").first();
        QCOMPARE(history.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(history.queryValue(QStringLiteral("limit")), QStringLiteral("20"));

        // A failed page is an empty last page: nothing further is asked for.
        _f->api.onJson("GET", "/digest/history", 200, parsed(R"({"data":[]})"));
        const DigestListResponse failed = runTask(repo.getDigests(3));
        QVERIFY(failed.digests.isEmpty());
        QCOMPARE(failed.pagination.page, 3);
        QVERIFY(!failed.pagination.hasMore());
        QVERIFY(
            _f->debugLines.last().startsWith(QStringLiteral("[DigestRepository] Error fetching digests: ")));

        _f->api.onJson("GET", "/digest/:id", 200, parsed(R"({"data":{"id":"x/1","content":"c"}})"));
        const std::optional<Digest> one = runTask(repo.getDigest(QStringLiteral("x/1")));
        QVERIFY(one);
        QCOMPARE(one->content, QStringLiteral("c"));
        QCOMPARE(_f->api.requests().last().rawPath, QStringLiteral("/digest/x%2F1"));

        // {"success": false}, or a digest without an id, is no digest.
        _f->api.onJson("GET", "/digest/gone", 200, parsed(R"({"success":false})"));
        QVERIFY(!runTask(repo.getDigest(QStringLiteral("gone"))));
        _f->api.onJson("GET", "/digest/blank", 200, parsed(R"({"content":"no id"})"));
        QVERIFY(!runTask(repo.getDigest(QStringLiteral("blank"))));
        _f->api.onJson("GET", "/digest/broken", 500, parsed(R"({"message":"x"})"));
        QVERIFY(!runTask(repo.getDigest(QStringLiteral("broken"))));
        QVERIFY(_f->debugLines.last().startsWith(
            QStringLiteral("[DigestRepository] Error fetching digest broken: ")));

        _f->api.onJson("GET", "/digest/latest", 200, parsed(R"({"success":false,"data":{"id":"l"}})"));
        QVERIFY(!runTask(repo.getLatestDigest()));
        _f->api.onJson("GET", "/digest/latest", 200, parsed(R"({"success":true,"data":{"id":"l"}})"));
        QCOMPARE(runTask(repo.getLatestDigest())->id, QStringLiteral("l"));
    }

    void generateAudioAnswers()
    {
        DigestRepository repo(_f->client.get());
        _f->api.onJson("POST", "/digest/:id/audio", 200,
            Json { { "success", true },
                { "data",
                    { { "audioUrl",
                        "https:/"
                        "/a" } } } });
        const std::optional<Json> ok = runTask(repo.generateAudio(QStringLiteral("d 1")));
        QVERIFY(ok);
        QCOMPARE((*ok)["audioUrl"].get<std::string>(),
            std::string("https:/"
                        "/a"));
        QCOMPARE(_f->api.requests().last().rawPath, QStringLiteral("/digest/d%201/audio"));

        _f->api.onJson("POST", "/digest/:id/audio", 200, parsed(R"({"success":true})"));
        QVERIFY(!runTask(repo.generateAudio(QStringLiteral("d1"))));
        QVERIFY(_f->debugLines.last().startsWith(
            QStringLiteral("[DigestRepository] Error generating audio for d1: ")));

        // An empty id never becomes "/digest//audio".
        const qsizetype before = _f->api.requests().size();
        QVERIFY(!runTask(repo.generateAudio(QString())));
        QCOMPARE(_f->api.requests().size(), before);
    }

    void broadcastRuns()
    {
        BroadcastRunsClient client(_f->client.get());
        _f->api.onJson("GET", "/broadcast/activity", 200,
            parsed(R"({"success":true,"data":{"items":[{"sagaId":"s1","secret":"long body"},3],
                "pagination":{"totalPages":3}}})"));
        const BroadcastActivityReply page = runTask(client.activity(2, QStringLiteral("FAILED")));
        QCOMPARE(page.runs.size(), 1);
        QCOMPARE(page.totalPages, 3);
        const FakeRequest sent = _f->api.requests().last();
        QCOMPARE(sent.queryValue(QStringLiteral("status")), QStringLiteral("FAILED"));
        QCOMPARE(sent.queryValue(QStringLiteral("page")), QStringLiteral("2"));
        // The log names the page, the count and the ids, not the reply.
        const QString line = _f->debugLines.filter(QStringLiteral("[BroadcastActivity]")).last();
        QVERIFY(line.contains(QStringLiteral("s1")));
        QVERIFY(!line.contains(QStringLiteral("long body")));

        _f->api.onJson(
            "GET", "/broadcast/activity", 200, parsed(R"({"status":"success","data":{"items":[]}})"));
        QCOMPARE(runTask(client.activity(1, QStringLiteral("ALL"))).totalPages, 1);
        QVERIFY(!_f->api.requests().last().hasQueryItem(QStringLiteral("status")));

        _f->api.onJson("GET", "/broadcast/activity", 200, parsed(R"({"status":"error"})"));
        QVERIFY_THROWS_EXCEPTION(BroadcastReplyError, runTask(client.activity(1, QStringLiteral("ALL"))));

        _f->api.onJson(
            "GET", "/broadcast/saga/:id", 200, parsed(R"({"success":true,"data":{"status":"DONE"}})"));
        QCOMPARE(
            (*runTask(client.run(QStringLiteral("r/1"))))["status"].get<std::string>(), std::string("DONE"));
        QCOMPARE(_f->api.requests().last().rawPath, QStringLiteral("/broadcast/saga/r%2F1"));
        _f->api.onJson("GET", "/broadcast/saga/:id", 200, parsed(R"({"success":true})"));
        QVERIFY(!runTask(client.run(QStringLiteral("r1"))));
        _f->api.onJson("GET", "/broadcast/saga/:id", 200, parsed(R"({"success":true,"data":[1]})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(client.run(QStringLiteral("r1"))));
    }
};

VESK_TEST_MAIN(TstDigestData)
#include "tst_digest_data.moc"
