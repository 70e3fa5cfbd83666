#include "data/insights/content_service.h"
#include "data/insights/social_update.h"
#include "net/net_fixture.h"
#include "platform/data_cache.h"
#include "test_environment.h"

#include <QTest>

class TstContentData : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        DataCache::clearAll();
    }
    void cleanup() { _f.reset(); }

    void readingAnItem()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        Json item = *json::parse(QByteArray(
            R"({"publishedAt":"soon","createdAt":"2025-01-01T00:00:00Z","contentType":"tweet","relevanceScore":"0.82",
                "quotedText":"q","authorUsername":"acme","title":"<b>Bold</b>",
                "developmentCard":{"summary":" ","smartBrevitySummary":3,
                    "keyMoments":[{"startSeconds":"75","title":"Intro"},{"startSeconds":-1,"title":"x"},{"startSeconds":9}],
                    "hasTranscript":"true","suggestedPrompts":[" Ask "," ",null]},"siblingCount":2.7})"));
        item["developmentCard"]["title"] = "https://x.y/z";
        item["story"] = "\nhttps://a.b/c\n  The real sentence  \nmore";
        const SocialUpdate u = SocialUpdate::fromJson(item);
        QVERIFY(u.publishedAt.toMSecsSinceEpoch() >= before); // only the first date key counts
        QVERIFY(QString::number(u.id.toLongLong()) == u.id);
        QCOMPARE(u.contentType, ContentType::TEXT);
        QCOMPARE(u.relevanceScore, std::optional<double>(0.82));
        QVERIFY(u.extraFields->value("quotedText", "") == "q");
        QCOMPARE(u.displayTitle(), QStringLiteral("The real sentence"));
        QCOMPARE(u.authorHandle(), std::optional<QString>(QStringLiteral("@acme")));
        QVERIFY(!u.cardBriefSummary());
        QCOMPARE(u.cardKeyMoments().size(), 1);
        QCOMPARE(u.cardKeyMoments().first().timestampLabel(), QStringLiteral("1:15"));
        QVERIFY(!u.cardHasTranscript());
        QCOMPARE(u.cardSuggestedPrompts(), QStringList({ "Ask" }));
        QCOMPARE(u.siblingCount, 2);
        QVERIFY(u.hasQuotedContext());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, SocialUpdate::fromJson(Json { { "engagement", "x" } }));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, SocialUpdate::fromJson(Json { { "developmentCount", "2" } }));
    }

    void titlesAndLabels()
    {
        const QString long121(121, QLatin1Char('a'));
        QCOMPARE(SocialUpdate::fromJson(Json { { "story", json::toStd(long121) } }).displayTitle(),
            QString(117, QLatin1Char('a')) + QStringLiteral("…"));
        QCOMPARE(
            SocialUpdate::fromJson(Json { { "story", std::string(120, 'b') } }).displayTitle().size(), 120);
        QCOMPARE(SocialUpdate::fromJson(Json { { "authorUsername", " " } }).displayTitle(),
            QStringLiteral("Article"));
        QCOMPARE(SocialUpdate::fromJson(Json { { "platform", "youtube_video" } }).platformDisplayName(),
            QStringLiteral("YouTube"));
        QCOMPARE(SocialUpdate::fromJson(Json { { "publishedAt", "2025-03-05T09:07:00Z" } }).formattedDate(),
            QStringLiteral("05 Mar @ 09:07"));
        const StoryDevelopment d = StoryDevelopment::fromJson(
            Json { { "title", "HTTPS://EXAMPLE.COM/X" }, { "contentType", "youtube_video" } });
        QCOMPARE(d.displayTitle(), QStringLiteral("YouTube"));
        const auto moment = [](qint64 seconds) { return KeyMoment { seconds, QStringLiteral("t"), {}, {} }; };
        QCOMPARE(moment(3725).timestampLabel(), QStringLiteral("1:02:05"));
        QCOMPARE(moment(59).timestampLabel(), QStringLiteral("0:59"));
        QCOMPARE(moment(5).deepLink(QStringLiteral("https://v?x=1")), QStringLiteral("https://v?x=1&t=5"));
        QCOMPARE(moment(5).deepLink(QStringLiteral("https://v")), QStringLiteral("https://v?t=5"));
    }

    void roundTrip()
    {
        const SocialUpdate u = SocialUpdate::fromJson(*json::parse(QByteArray(
            R"({"id":"7","title":"T","publishedAt":"2025-01-02T03:04:05.123Z","contentType":"VIDEO",
                "processingStatus":"IRRELEVANT","quotedTweetId":"q1","siblings":[{"id":"s"}],"authorName":"Ann"})")));
        const Json written = u.toJson();
        QStringList keys;
        for (auto it = written.begin(); it != written.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.mid(0, 13),
            QStringList(
                { "id", "url", "title", "story", "publishedAt", "isFresh", "contentType", "relevanceScore",
                    "relevanceReason", "source", "category", "processingStatus", "quotedTweetId" }));
        const SocialUpdate again = SocialUpdate::fromJson(written);
        QCOMPARE(again.id, QStringLiteral("7"));
        QCOMPARE(again.publishedAt, u.publishedAt);
        QCOMPARE(again.contentType, ContentType::VIDEO);
        QCOMPARE(again.processingStatus, std::optional(ContentProcessingStatus::IRRELEVANT));
        QCOMPARE(again.siblings.size(), 1);
        QCOMPARE(again.authorName(), std::optional<QString>(QStringLiteral("Ann")));
    }

    void pagesAndTheCache()
    {
        int calls = 0;
        _f->api.on("GET", "/content/all", [&calls](const FakeRequest&, FakeResponder& r) {
            ++calls;
            r.json(200,
                Json { { "data", { { "hasNextPage", true } } },
                    { "content",
                        Json::array({ Json { { "id", "a" }, { "contentType", "TWEET" } },
                            Json { { "id", "b" }, { "platform", "linkedin" } } }) } });
        });
        const auto page = runTask(ContentService::fetchContent(_f->client.get(), QStringLiteral("news"),
            { QStringLiteral("VIDEO"), QStringLiteral(" "), QStringLiteral("IMAGE") }, 2, std::nullopt,
            false));
        QCOMPARE(page->size(), 2);
        QCOMPARE(page->first().platform(), QStringLiteral("twitter"));
        QCOMPARE(page->last().platform(), QStringLiteral("linkedin"));
        QCOMPARE(ContentService::lastHasNextPage(), std::optional<bool>(true));
        const FakeRequest sent = _f->api.lastRequest();
        QCOMPARE(sent.queryValue(QStringLiteral("types")), QStringLiteral("IMAGE,VIDEO"));
        QVERIFY2(sent.rawTarget.contains(QStringLiteral("&types=IMAGE,VIDEO")), qPrintable(sent.rawTarget));
        QCOMPARE(sent.queryValue(QStringLiteral("limit")), QStringLiteral("30"));
        QCOMPARE(ContentService::cacheKey(QStringLiteral("IMAGE+VIDEO"), 2, std::nullopt),
            QStringLiteral("content_IMAGE+VIDEO_2_30"));

        // Again within 300 s: answered from the cache, refreshed behind.
        const auto cached = runTask(ContentService::fetchContent(_f->client.get(), QStringLiteral("news"),
            { QStringLiteral("IMAGE"), QStringLiteral("VIDEO") }, 2, std::nullopt, false));
        QCOMPARE(cached->first().id, QStringLiteral("a"));
        QTRY_COMPARE(calls, 2);
    }

    void pageFailuresGiveNothing()
    {
        _f->api.onJson("GET", "/content/news", 200, Json { { "items", Json::array({ Json::array() }) } });
        QVERIFY(!runTask(ContentService::fetchContent(
            _f->client.get(), QStringLiteral("news"), {}, 1, QStringLiteral("2025-03-01"), true)));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("date")), QStringLiteral("2025-03-01"));
        QVERIFY(_f->debugLines.join('\n').contains(
            QStringLiteral("[ContentService] Failed to fetch news content: ")));
        QCOMPARE(ContentService::platformWordFor(Json::object(), QStringLiteral("news")),
            QStringLiteral("newspaper"));
        QCOMPARE(ContentService::platformWordFor(Json::object(), QStringLiteral("podcasts")),
            QStringLiteral("updates"));
    }

    void singleItems()
    {
        _f->api.onJson("GET", "/content/item/:id", 200, Json { { "data", nullptr } });
        QVERIFY_THROWS_EXCEPTION(UpdateNotFoundException,
            runTask(ContentService::fetchUpdateById(QStringLiteral("x"), _f->client.get())));
        _f->api.onJson("GET", "/content/item/:id", 404, Json::object());
        QVERIFY_THROWS_EXCEPTION(UpdateNotFoundException,
            runTask(ContentService::fetchUpdateById(QStringLiteral("x"), _f->client.get())));
        _f->api.onJson("GET", "/content/item/:id", 500, Json::object());
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runTask(ContentService::fetchUpdateById(QStringLiteral("x"), _f->client.get())));
        QVERIFY(_f->debugLines.join('\n').contains(
            QStringLiteral("[ContentService] fetchUpdateById(x) failed: ")));
        _f->api.onJson("GET", "/content/item/:id", 200, Json { { "data", { { "id", "x" } } } });
        SocialUpdateRepository repository(_f->client.get());
        QCOMPARE(runTask(repository.fetchById(QStringLiteral("x"))).id, QStringLiteral("x"));
    }
};

VESK_TEST_MAIN(TstContentData)
#include "tst_content_data.moc"
