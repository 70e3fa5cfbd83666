#include "data/insights/analytics_service.h"
#include "data/insights/sm_account.h"
#include "data/insights/sm_account_service.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

class TstSocialData : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void metricReaders_data()
    {
        QTest::addColumn<QByteArray>("metrics");
        QTest::addColumn<qint64>("followers");
        QTest::addColumn<qint64>("posts");
        QTest::newRow("unreadable key skipped")
            << QByteArray(R"({"followers_count":"n/a","followers":1200})") << 1200LL << 0LL;
        QTest::newRow("real truncated, text posts")
            << QByteArray(R"({"followers_count":1234.9,"posts":"17"})") << 1234LL << 17LL;
        QTest::newRow("a zero counts") << QByteArray(R"({"tweet_count":40,"posts_count":0})") << 0LL << 0LL;
        QTest::newRow("nothing") << QByteArray("{}") << 0LL << 0LL;
    }
    void metricReaders()
    {
        QFETCH(QByteArray, metrics);
        QFETCH(qint64, followers);
        QFETCH(qint64, posts);
        const AccountAnalyticsRecord r
            = AccountAnalyticsRecord::fromJson(Json { { "metrics", *json::parse(metrics) } });
        QCOMPARE(r.followers(), followers);
        QCOMPARE(r.postsCount(), posts);
    }

    void recordTypesAndFallbacks()
    {
        QCOMPARE(AccountAnalyticsRecord::fromJson(Json { { "accountId", "a1" } }).platformUserId,
            QStringLiteral("a1"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, AccountAnalyticsRecord::fromJson(Json { { "platform", 3 } }));
        const AccountAnalyticsRecord rate = AccountAnalyticsRecord::fromJson(
            Json { { "metrics", { { "engagementRate", "3.5" }, { "x", "3.5%" } } } });
        QCOMPARE(rate.doubleMetric("engagementRate"), std::optional<double>(3.5));
        QVERIFY(!rate.doubleMetric("x"));
    }

    void connectedAccounts()
    {
        _f->api.onJson("GET", "/user/social-media-accounts", 200,
            Json { { "status", "success" },
                { "data",
                    { { "accounts",
                        Json::array({ Json { { "accountStatus", "active" }, { "platform", "Instagram" },
                                          { "platformUserId", "1" }, { "displayName", "Old" } },
                            Json { { "accountStatus", "ACTIVE" }, { "platformUserId", "1" },
                                { "displayName", "New" },
                                { "metadata", { { "sourceProvider", "linkedinCommunity" } } } },
                            Json { { "accountStatus", "PENDING" }, { "platform", "twitter" } } }) } } } });
        AnalyticsService service(_f->client.get());
        const SocialAccountsResult r = runTask(service.getConnectedAccounts());
        QCOMPARE(r.platforms, QSet<QString>({ "instagram" }));
        QCOMPARE(r.accountNames.value(QStringLiteral("1")), QStringLiteral("New"));
        QCOMPARE(r.sourceLabels.value(QStringLiteral("1")), QStringLiteral("LinkedIn Community"));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("category")), QStringLiteral("SOCIAL"));

        _f->api.onJson("GET", "/user/social-media-accounts", 502, Json::object());
        QVERIFY(runTask(service.getConnectedAccounts()).platforms.isEmpty());
        QVERIFY(_f->debugLines.join('\n').contains(
            QStringLiteral("[AnalyticsService] getConnectedAccounts error: ")));
    }

    void socialRecords()
    {
        const FacebookPost likes = FacebookPost::fromJson(*json::parse(QByteArray(
            R"({"likes":{"summary":{"total_count":40}},"comments":"7","sharesCount":3,"shares":2.5,
                "imageUrls":[],"imageUrl":"","full_picture":"f.jpg","type":"video_inline","videoUrl":"",
                "created_time":"yesterday","timestamp":"2025-01-01T00:00:00Z"})")));
        QCOMPARE(likes.likeCount, 40);
        QCOMPARE(likes.commentCount, 7);
        QCOMPARE(likes.shareCount, 3);
        QVERIFY(likes.imageUrls.isEmpty());
        QVERIFY(likes.isVideo());
        QVERIFY(!likes.createdTime);

        const InstagramPost ig = InstagramPost::fromJson(
            Json { { "like_count", "abc" }, { "likeCount", 9 }, { "comments_count", 12.7 } });
        QCOMPARE(ig.likeCount, 0);
        QCOMPARE(ig.commentsCount, 12);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, InstagramPost::fromJson(Json { { "caption", 1 } }));
        QVERIFY(!InstagramComment::fromJson(Json { { "hidden", "true" } }).hidden);

        const FacebookComment thread = FacebookComment::fromJson(*json::parse(QByteArray(
            R"({"id":"1","from":{"name":"Ann"},"comments":{"data":[{"id":"2","comments":{"data":[{"id":"3"}]}}]}})")));
        QCOMPARE(thread.fromName, std::optional<QString>(QStringLiteral("Ann")));
        QCOMPARE(thread.replies.first().replies.first().id, QStringLiteral("3"));
        QCOMPARE(
            FacebookProfile::fromJson(*json::parse(QByteArray(R"({"picture":{"data":{"url":"p.png"}}})")))
                .profilePicture,
            std::optional<QString>(QStringLiteral("p.png")));
        const SMAccount account
            = SMAccount::fromJson(Json { { "platform_user_id", "9" }, { "metadata", Json::array() } });
        QCOMPARE(account.platformUserId, std::optional<QString>(QStringLiteral("9")));
        QVERIFY(!account.metadata);
    }

    void accountServiceShapes()
    {
        SMAccountService service(_f->client.get(), [] { return QStringLiteral("u 1"); });
        _f->api.onJson("GET", "/sm-accounts/:user", 200,
            Json { { "data", { { "accounts", Json::array({ Json { { "id", "a" } } }) } } } });
        QCOMPARE(runTask(service.getAccounts(QStringLiteral("SOCIAL"))).size(), 1);
        QCOMPARE(_f->api.lastRequest().param(QStringLiteral("user")), QStringLiteral("u 1"));

        _f->api.onJson(
            "POST", "/instagram/media", 200, Json { { "data", Json::array({ Json { { "id", "p" } } }) } });
        QCOMPARE(runTask(service.getInstagramPosts(QStringLiteral("ig"))).size(), 1);
        QCOMPARE(QString::fromUtf8(json::dump(_f->api.lastRequest().json())),
            QStringLiteral(R"({"userId":"u 1","accountId":"ig","limit":25})"));

        _f->api.onJson("GET", "/facebook/get-user-posts", 200,
            Json { { "data", Json::object() }, { "posts", Json::array({ Json::object() }) } });
        QVERIFY(runTask(service.getFacebookPosts(QStringLiteral("pg"))).isEmpty());

        _f->api.onJson("GET", "/facebook/get-post-insights", 200, Json { { "data", Json::array() } });
        QVERIFY(runTask(service.getFacebookPostInsights(QStringLiteral("pg"), QStringLiteral("p")))
            == Json::object());
        QVERIFY(!_f->api.lastRequest().hasQueryItem(QStringLiteral("contentType")));

        _f->api.onJson("POST", "/instagram/public-posts", 200,
            Json { { "data", Json::array({ Json { { "a", 1 } }, "x", Json { { "b", 2 } } }) } });
        QCOMPARE(runTask(service.getPublicInstagramPosts(QStringLiteral("h"))).size(), 2);

        _f->api.onJson("POST", "/instagram/get-comments", 200, Json { { "data", Json::array({ 1 }) } });
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            runTask(service.getInstagramComments(QStringLiteral("ig"), QStringLiteral("m"))));
        QVERIFY(_f->debugLines.join('\n').contains(
            QStringLiteral("[SMAccountService] getInstagramComments error: ")));
    }
};

VESK_TEST_MAIN(TstSocialData)
#include "tst_social_data.moc"
