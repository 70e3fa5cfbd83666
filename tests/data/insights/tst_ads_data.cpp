#include "base/async.h"
#include "data/insights/ads_mutation_error.h"
#include "data/insights/ads_records.h"
#include "data/insights/analytics_service.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

Json campaign(const char* id, int impressions)
{
    return Json { { "id", id }, { "name", id }, { "metrics", { { "impressions", impressions } } } };
}

HttpError failureWithBody(const QByteArray& body, int status = 400)
{
    HttpResponse response("PUT", QStringLiteral("/x"), QUrl(QStringLiteral("http://h/x")), status,
        { { "Content-Type", "application/json" } }, body);
    return HttpError(HttpErrorKind::badResponse, "PUT", QStringLiteral("/x"),
        QUrl(QStringLiteral("http://h/x")), QStringLiteral("status %1").arg(status), response);
}

} // namespace

class TstAdsData : public QObject {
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

    void statusesAndBuckets_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<int>("status"); // -1: none
        QTest::addColumn<int>("bucket");
        QTest::newRow("any case") << QStringLiteral("Active") << int(CampaignStatus::active)
                                  << int(CampaignStatusBucket::active);
        QTest::newRow("empty") << QStringLiteral("") << -1 << -1;
        QTest::newRow("unknown word")
            << QStringLiteral("ENABLED") << int(CampaignStatus::other) << int(CampaignStatusBucket::other);
        QTest::newRow("meta lower case")
            << QStringLiteral("meta_adset_paused") << int(CampaignStatus::metaAdSetPaused)
            << int(CampaignStatusBucket::paused);
        QTest::newRow("linkedin") << QStringLiteral("LINKEDIN_PENDING_DELETION")
                                  << int(CampaignStatus::linkedInPendingDeletion)
                                  << int(CampaignStatusBucket::deleted);
    }
    void statusesAndBuckets()
    {
        QFETCH(QString, wire);
        QFETCH(int, status);
        QFETCH(int, bucket);
        const std::optional<CampaignStatus> parsed = campaign_status::parse(wire);
        QCOMPARE(parsed ? int(*parsed) : -1, status);
        if (parsed)
            QCOMPARE(int(campaign_status::bucket(*parsed)), bucket);
    }

    void lenientMetricsAndStrictTypes()
    {
        const AdMetrics m = AdMetrics::fromJson(Json { { "impressions", "1200" }, { "clicks", "12.5" },
            { "spend", "abc" }, { "ctr", 1.25 }, { "reach", nullptr }, { "conversions", 0 } });
        QCOMPARE(m.impressions, 1200);
        QCOMPARE(m.clicks, 0);
        QCOMPARE(m.spend, 0.0);
        QCOMPARE(m.ctr, 1.25);
        QVERIFY(!m.reach);
        QCOMPARE(m.conversions, std::optional<qint64>(0));
        QCOMPARE(AdMetrics::fromJson(Json { { "impressions", 12.9 } }).impressions, 12);

        const AdCampaignMetrics bare
            = AdCampaignMetrics::fromJson(Json { { "id", "c" } }, QStringLiteral("meta"));
        QCOMPARE(bare.metrics.impressions, 0);
        QVERIFY(!bare.metrics.reach);
        QVERIFY(!AdSet::fromJson(Json { { "id", "s" } }, QStringLiteral("meta")).metrics);
        QVERIFY(!AdSet::fromJson(Json { { "dailyBudget", "abc" } }, QStringLiteral("meta")).dailyBudget);

        // A text key holding a number fails the whole reading.
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, AdCampaignMetrics::fromJson(Json { { "name", 5 } }, QString()));
        // Campaigns must be objects; ad sets and ads skip what is not.
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            AdsAccountStatsResult::fromJson(
                Json { { "campaigns", Json::array({ 1 }) } }, QStringLiteral("meta")));
        const AdSetsForAccount sets = AdSetsForAccount::fromJson(
            Json { { "adSets", Json::array({ 1, Json { { "id", "s1" } } }) } }, QStringLiteral("meta"));
        QCOMPARE(sets.adSets.size(), 1);
        QVERIFY(AdsForAccount::fromJson(Json { { "ads", Json::object() } }, QStringLiteral("meta"))
                    .ads.isEmpty());
    }

    void accountPlatformWinsForItsCampaigns()
    {
        const AdsAccountStatsResult account = AdsAccountStatsResult::fromJson(
            Json { { "platform", "google" }, { "campaigns", Json::array({ campaign("c", 1) }) } },
            QStringLiteral("meta"));
        QCOMPARE(account.campaigns.first().platform, QStringLiteral("google"));
        QCOMPARE(
            Ad::fromJson(Json { { "id", "a" } }, QStringLiteral("meta")).platform, QStringLiteral("meta"));
        QCOMPARE(Ad::fromJson(Json { { "platform", "linkedin" } }, QStringLiteral("meta")).platform,
            QStringLiteral("linkedin"));
    }

    void adAssetsAndWriting()
    {
        const Ad ad = Ad::fromJson(
            Json { { "id", "a1" }, { "status", "META_WITH_ISSUES" },
                { "assets",
                    Json::array({ Json { { "url", "" } }, Json { { "type", "video" } },
                        Json { { "type", "video" }, { "url", "v.mp4" }, { "aspectRatio", 2 } }, "junk" }) },
                { "metrics", { { "impressions", 5 } } } },
            QStringLiteral("meta"));
        QCOMPARE(ad.assets->size(), 1);
        QVERIFY(ad.assets->first().isVideo());
        QCOMPARE(ad.statusBucket(), CampaignStatusBucket::rejected);
        QVERIFY(!Ad::fromJson(Json { { "assets", "x" } }, QString()).assets);

        const Json written = ad.toJson();
        QStringList keys;
        for (auto it = written.begin(); it != written.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(
            keys, QStringList({ "id", "audienceId", "campaignId", "platform", "name", "status", "assets" }));
        QVERIFY(written["status"] == "metaWithIssues");
        QCOMPARE(written["assets"][0]["aspectRatio"].get<double>(), 2.0);
    }

    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero compact") << 0.0 << QString() << true << QStringLiteral("—");
        QTest::newRow("zero plain") << 0.0 << QString() << false << QStringLiteral("0");
        QTest::newRow("no currency") << 1500.0 << QString() << true << QStringLiteral("$1.5K");
        QTest::newRow("lower-case euro")
            << 1500.0 << QStringLiteral("eur") << true << QStringLiteral("€1.5K");
        QTest::newRow("code without symbol")
            << 12.5 << QStringLiteral("NZD") << false << QStringLiteral("NZD 12.50");
        QTest::newRow("negative") << -1500.0 << QString() << true << QStringLiteral("$-1.5K");
        QTest::newRow("just under a million") << 999999.0 << QString() << true << QStringLiteral("$1000.0K");
        QTest::newRow("francs") << 2500000.0 << QStringLiteral("CHF") << true << QStringLiteral("CHF2.5M");
        QTest::newRow("rounded units") << 12.5 << QStringLiteral("USD") << true << QStringLiteral("$13");
    }
    void money()
    {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(bool, compact);
        QFETCH(QString, text);
        QCOMPARE(ads_format::formatMoney(
                     amount, currency.isNull() ? std::nullopt : std::optional<QString>(currency), compact),
            text);
    }

    void errorTranslation_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("starts"); // empty: no sentence
        QTest::newRow("meta code 200")
            << QByteArray("{\"message\":\"(#200, Permissions error)\"}") << QStringLiteral("meta")
            << QStringLiteral("I don't have edit permission on this Meta");
        QTest::newRow("meta error field") << QByteArray(R"({"message":"","error":"Access Token expired"})")
                                          << QStringLiteral("meta") << QStringLiteral("Meta logged me out.");
        QTest::newRow("earlier row wins") << QByteArray(R"({"message":"access token and rate limit"})")
                                          << QStringLiteral("meta") << QStringLiteral("Meta logged me out.");
        QTest::newRow("google plain text") << QByteArray("RESOURCE_EXHAUSTED") << QStringLiteral("google")
                                           << QStringLiteral("Google rate-limited the request.");
        QTest::newRow("linkedin echo")
            << QByteArray(R"({"message":"Dayparting NOT_SUPPORTED_ON_PLATFORM here"})")
            << QStringLiteral("linkedin") << QStringLiteral("Dayparting NOT_SUPPORTED_ON_PLATFORM here");
        QTest::newRow("network, any platform")
            << QByteArray(R"({"message":"Connection refused"})") << QStringLiteral("snapchat")
            << QStringLiteral("I couldn't reach snapchat right now.");
        QTest::newRow("capitalised key") << QByteArray("{\"message\":\"ad account can't be edited\"}")
                                         << QStringLiteral("Meta") << QString();
        QTest::newRow("unknown") << QByteArray("internal") << QStringLiteral("google") << QString();
    }
    void errorTranslation()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, platform);
        QFETCH(QString, starts);
        const HttpError error = failureWithBody(body, 500);
        const std::optional<QString> sentence = translateAdsMutationError(error, platform);
        if (starts.isEmpty()) {
            QVERIFY2(!sentence, qPrintable(sentence.value_or(QString())));
        } else {
            QVERIFY(sentence);
            QVERIFY2(sentence->startsWith(starts), qPrintable(*sentence));
        }
    }

    void mutationRequestsAndGuards()
    {
        AnalyticsService service(_f->client.get());
        _f->api.onJson("PUT", "/ads-management/campaigns/:id", 200, Json { { "success", true } });
        const AdsMutationResult budget
            = runTask(service.setCampaignBudget(QStringLiteral("acc"), QStringLiteral("a/b c"),
                QStringLiteral("usd"), QStringLiteral("meta"), QStringLiteral("daily"), 25));
        QVERIFY(budget.ok);
        const FakeRequest sent = _f->api.lastRequest("PUT", "/ads-management/campaigns/:id");
        QCOMPARE(sent.param(QStringLiteral("id")), QStringLiteral("a/b c"));
        QCOMPARE(QString::fromUtf8(json::dump(sent.json())),
            QStringLiteral(
                R"({"platform":"meta","adAccountId":"acc","budget":{"amount":25.0,"type":"DAILY","currency":"USD"}})"));

        runTask(service.setCampaignBudget(QStringLiteral("acc"), QStringLiteral("c"), QStringLiteral("US"),
            QStringLiteral("meta"), QStringLiteral("LIFETIME"), 5));
        QVERIFY(!_f->api.lastRequest("PUT", "/ads-management/campaigns/:id")
                     .json()["budget"]
                     .contains("currency"));

        runTask(service.setCampaignSchedule(QStringLiteral("acc"), QStringLiteral("c"), std::nullopt,
            QDate(2025, 3, 1), QStringLiteral("meta")));
        QCOMPARE(QString::fromUtf8(json::dump(
                     _f->api.lastRequest("PUT", "/ads-management/campaigns/:id").json()["schedule"])),
            QStringLiteral(R"({"endDate":"2025-03-01"})"));

        const int before = _f->api.count();
        QVERIFY(!runTask(service.setCampaignSchedule(QStringLiteral("acc"), QStringLiteral("c"), std::nullopt,
                             std::nullopt, QStringLiteral("meta")))
                     .ok);
        QVERIFY(!runTask(service.setDayparting(QStringLiteral("acc"), QStringLiteral("c"),
                             QStringLiteral("meta"), Json::array()))
                     .ok);
        QCOMPARE(_f->api.count(), before);

        _f->api.onJson("DELETE", "/ads-management/campaigns/:id", 400,
            Json { { "message", "Ad Account Can't Be Edited" } });
        const AdsMutationResult refused = runTask(
            service.deleteCampaign(QStringLiteral("acc"), QStringLiteral("c"), QStringLiteral("meta")));
        QVERIFY(!refused.ok);
        QVERIFY(refused.reason && refused.reason->startsWith(QStringLiteral("Meta isn't accepting edits")));
        QVERIFY(
            _f->debugLines.join('\n').contains(QStringLiteral("[AnalyticsService] deleteCampaign error: ")));
    }

    void readingRepliesTable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("accounts"); // -1: the call fails
        QTest::newRow("success false") << QByteArray(R"({"success":false,"data":[{}]})") << 0;
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << 0;
        QTest::newRow("two accounts")
            << QByteArray(R"({"success":true,"data":[{"adAccountId":"a"},{}]})") << 2;
        QTest::newRow("item not an object") << QByteArray(R"({"success":true,"data":[3]})") << -1;
        QTest::newRow("html page") << QByteArray("<html>500</html>") << 0;
    }
    void readingRepliesTable()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, accounts);
        _f->api.on("POST", "/ads-analytics/stats", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        AnalyticsService service(_f->client.get());
        const QDateTime now = QDateTime::currentDateTime();
        try {
            const auto result = runTask(service.getAdsStats(QStringLiteral("meta"), now.addDays(-7), now));
            QCOMPARE(result.size(), accounts);
        } catch (const std::exception&) {
            QCOMPARE(accounts, -1);
        }
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("platform")), QStringLiteral("meta"));
        QVERIFY(_f->api.lastRequest().json().contains("startDate"));
    }
};

VESK_TEST_MAIN(TstAdsData)
#include "tst_ads_data.moc"
