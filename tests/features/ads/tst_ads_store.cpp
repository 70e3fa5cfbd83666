#include "account_state/account_scope.h"
#include "base/async.h"
#include "features/ads/ads_store.h"
#include "net/dio_client.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QPointer>
#include <QTest>

namespace {

Json statsReply(const Json& accounts)
{
    return Json { { "success", true }, { "data", accounts } };
}

Json campaign(const char* id, int impressions)
{
    return Json { { "id", id }, { "name", id }, { "metrics", { { "impressions", impressions } } } };
}

const FakeHeaders jsonHeaders { { "Content-Type", "application/json" } };

} // namespace

// The ads pages' store: the combined load of the three platforms, forced
// loads that overlap, the campaign changes, the ad sets and ads held per
// period, and its end with the account scope.
class TstAdsStore : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    // Three platforms answering their stats and daily calls.
    void serveAds(const Json& meta, const Json& google, const Json& linkedin)
    {
        _f->api.on("POST", "/ads-analytics/stats", [=](const FakeRequest& req, FakeResponder& r) {
            const QString p = req.queryValue(QStringLiteral("platform"));
            const Json& body = p == QLatin1String("meta") ? meta
                : p == QLatin1String("google")            ? google
                                                          : linkedin;
            if (body.is_null())
                r.reply(500, { { "Content-Type", "application/json" } }, R"({"message":"boom"})");
            else
                r.reply(200, { { "Content-Type", "application/json" } }, json::dump(statsReply(body)));
        });
        _f->api.onJson("POST", "/ads-analytics/daily", 200, statsReply(Json::array()));
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void loadCombinesPlatforms()
    {
        serveAds(Json::array(
                     { Json { { "adAccountId", "m1" }, { "displayName", "Meta acct" },
                           { "totalStats", { { "impressions", 700 }, { "spend", 10 } } },
                           { "campaigns", Json::array({ campaign("m-500", 500), campaign("m-100", 100) }) } },
                         Json { { "adAccountId", "bad" }, { "error", "no access" },
                             { "totalStats", { { "impressions", 999 } } } } }),
            Json(), // google fails
            Json::array({ Json {
                { "adAccountId", "l1" }, { "campaigns", Json::array({ campaign("l-2000", 2000) }) } } }));
        AdsStore store(_f->client.get());
        runTask(store.load());
        QVERIFY(store.hasLoaded());
        QVERIFY(!store.errorMessage());
        QStringList order;
        for (const AdCampaignMetrics& c : store.campaigns())
            order << c.id;
        QCOMPARE(order, QStringList({ "l-2000", "m-500", "m-100" }));
        QCOMPARE(store.campaigns()[1].adAccountName, std::optional<QString>(QStringLiteral("Meta acct")));
        QCOMPARE(store.rollupFor(AdsPlatform::meta)->impressions, 700);
        QVERIFY(!store.rollupFor(AdsPlatform::google));
        QCOMPARE(store.rollupFor(AdsPlatform::linkedin)->impressions, 0);
        QCOMPARE(store.totalImpressions(), 700);

        // A second load without force does nothing.
        const int requests = _f->api.count();
        runTask(store.load());
        QCOMPARE(_f->api.count(), requests);
    }

    // A forced load asked for while one runs is not lost: one more load
    // follows, and the caller resumes after it.
    void overlappingForcedLoadsCoalesce()
    {
        int statsCalls = 0;
        _f->api.on("POST", "/ads-analytics/stats", [&statsCalls](const FakeRequest&, FakeResponder& r) {
            ++statsCalls;
            r.reply(200, { { "Content-Type", "application/json" } }, R"({"success":true,"data":[]})");
        });
        _f->api.onJson("POST", "/ads-analytics/daily", 200, statsReply(Json::array()));
        AdsStore store(_f->client.get());
        bool firstDone = false;
        bool secondDone = false;
        runDetached([](AdsStore* s, bool* done) -> QCoro::Task<> {
            co_await s->load(true);
            *done = true;
        }(&store, &firstDone));
        QVERIFY(store.isLoading());
        runDetached([](AdsStore* s, bool* done) -> QCoro::Task<> {
            co_await s->load(true);
            co_await s->load(true); // again while the follow-up runs: still one follow-up
            *done = true;
        }(&store, &secondDone));
        QTRY_VERIFY(firstDone && secondDone);
        QVERIFY(!store.isLoading());
        QCOMPARE(statsCalls, 3 * 3); // three loads of three platforms
    }

    void mutationGuardAndReload()
    {
        serveAds(Json::array(), Json::array(), Json::array());
        _f->api.onJson("PUT", "/ads-management/campaigns/:id", 200, Json { { "success", true } });
        AdsStore store(_f->client.get());
        QVERIFY(!runTask(
            store.setCampaignActive(false, std::nullopt, QStringLiteral("c"), QStringLiteral("meta")))
                     .ok);
        QVERIFY(!runTask(store.setCampaignBudget(QStringLiteral("acc"), QStringLiteral("c"), std::nullopt,
                             QStringLiteral("meta"), QStringLiteral("DAILY"), 0))
                     .ok);

        std::optional<AdsMutationResult> first;
        runDetached([](AdsStore* s, std::optional<AdsMutationResult>* out) -> QCoro::Task<> {
            *out = co_await s->setCampaignActive(
                false, QStringLiteral("acc"), QStringLiteral("c"), QStringLiteral("meta"));
        }(&store, &first));
        QVERIFY(store.isActionInFlight(QStringLiteral("meta"), QStringLiteral("c")));
        const AdsMutationResult second = runTask(store.setCampaignActive(
            true, QStringLiteral("acc"), QStringLiteral("c"), QStringLiteral("meta")));
        QVERIFY(!second.ok && !second.reason);
        QTRY_VERIFY(first.has_value());
        QVERIFY(first->ok);
        QVERIFY(store.hasLoaded()); // the reload ran before the result came back
        QVERIFY(!store.isActionInFlight(QStringLiteral("meta"), QStringLiteral("c")));
    }

    void adSetsCacheFollowsThePeriod()
    {
        serveAds(Json::array(), Json::array(), Json::array());
        int calls = 0;
        _f->api.on("GET", "/ads-management/adsets", [&calls](const FakeRequest&, FakeResponder& r) {
            ++calls;
            if (calls == 1) {
                r.reply(500, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            r.reply(200, { { "Content-Type", "application/json" } },
                R"({"success":true,"data":[{"displayName":"Main","error":"partial","adSets":[{"id":"s1"}]},{"error":"x"}]})");
        });
        AdsStore store(_f->client.get());
        runTask(store.loadAdSetsFor(AdsPlatform::meta, QStringLiteral("c1")));
        QCOMPARE(store.adSetsFor(AdsPlatform::meta, QStringLiteral("c1"))->errors,
            QStringList({ "Could not load audiences right now" }));
        runTask(
            store.loadAdSetsFor(AdsPlatform::meta, QStringLiteral("c1"))); // a cached failure is not retried
        QCOMPARE(calls, 1);

        store.setRange(AdsTimeRange::last7Days);
        QVERIFY(!store.adSetsFor(AdsPlatform::meta, QStringLiteral("c1")));
        runTask(store.loadAdSetsFor(AdsPlatform::meta, QStringLiteral("c1")));
        const AdSetsResult sets = *store.adSetsFor(AdsPlatform::meta, QStringLiteral("c1"));
        QCOMPARE(sets.adSets.size(), 1);
        QCOMPARE(sets.errors, QStringList({ "Main: partial", "x" }));
        QTRY_VERIFY(!store.isLoading());
    }

    void storeEndsWithTheAccountScope()
    {
        AccountScope::provide<AdsStore>([] { return std::make_unique<AdsStore>(&DioClient::instance()); });
        QPointer<AdsStore> before = &AccountScope::current().get<AdsStore>();
        runTask(AccountScope::end(ScopeEnd::signOut));
        QVERIFY(!before);
        QVERIFY(AccountScope::current().get<AdsStore>().campaigns().isEmpty());
    }

    // A forced load waiting for the running one is resumed when the store
    // ends (a sign-out while a campaign change waits for its reload), and
    // finds the store gone; the running load's late answers touch nothing.
    void waitersResumeWhenTheStoreGoes()
    {
        QList<FakeResponder> held;
        _f->api.on(
            "POST", "/ads-analytics/stats", [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        _f->api.onJson("POST", "/ads-analytics/daily", 200, statsReply(Json::array()));
        auto store = std::make_unique<AdsStore>(_f->client.get());
        bool runningDone = false;
        runDetached([](AdsStore* s, bool* done) -> QCoro::Task<> {
            co_await s->load();
            *done = true;
        }(store.get(), &runningDone));
        QTRY_COMPARE(held.size(), 3);
        bool waiterDone = false;
        bool storeGoneForWaiter = false;
        runDetached([](AdsStore* s, bool* done, bool* gone) -> QCoro::Task<> {
            QPointer<AdsStore> alive(s);
            co_await s->load(true);
            *gone = !alive;
            *done = true;
        }(store.get(), &waiterDone, &storeGoneForWaiter));
        QTest::qWait(20);
        QVERIFY(!waiterDone);

        store.reset();
        QTRY_VERIFY(waiterDone);
        QVERIFY(storeGoneForWaiter);
        for (FakeResponder& r : held)
            r.reply(200, jsonHeaders, json::dump(statsReply(Json::array())));
        QTRY_VERIFY(runningDone);
        // The load ended with its stats: no daily call was made for a store that is gone.
        QCOMPARE(_f->api.count(), 3);
    }

    // An ad set or ad load still in flight when the period changes keeps its
    // place (no second request for the key), has its answer dropped, and the
    // key is asked again for the new period.
    void answersOfAnEarlierPeriodAreDropped_data()
    {
        QTest::addColumn<bool>("adSets");
        QTest::newRow("ad sets") << true;
        QTest::newRow("ads") << false;
    }
    void answersOfAnEarlierPeriodAreDropped()
    {
        QFETCH(bool, adSets);
        serveAds(Json::array(), Json::array(), Json::array());
        QList<FakeResponder> held;
        const QByteArray path = adSets ? "/ads-management/adsets" : "/ads-management/ads";
        _f->api.on(
            "GET", QString::fromLatin1(path), [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        AdsStore store(_f->client.get());
        const QString id = QStringLiteral("k1");
        const auto ask = [&store, adSets, id] {
            if (adSets)
                return store.loadAdSetsFor(AdsPlatform::meta, id);
            return store.loadAdsFor(AdsPlatform::meta, id, QStringLiteral("c1"));
        };
        const auto loading = [&store, adSets, id] {
            return adSets ? store.isLoadingAdSets(AdsPlatform::meta, id)
                          : store.isLoadingAds(AdsPlatform::meta, id);
        };
        const auto held1 = [&store, adSets, id] {
            return adSets ? store.adSetsFor(AdsPlatform::meta, id).has_value()
                          : store.adsFor(AdsPlatform::meta, id).has_value();
        };
        const QByteArray answer = adSets ? R"({"success":true,"data":[{"adSets":[{"id":"s1"}]}]})"
                                         : R"({"success":true,"data":[{"ads":[{"id":"a1"}]}]})";

        runDetached(ask());
        QTRY_COMPARE(held.size(), 1);
        const QString firstStart = held[0].request().queryValue(QStringLiteral("startDate"));
        store.setRange(AdsTimeRange::last7Days);
        QVERIFY(loading());
        runTask(ask());
        QCOMPARE(held.size(), 1);

        held[0].reply(200, jsonHeaders, answer);
        QTRY_VERIFY(!loading());
        QVERIFY(!held1());

        runDetached(ask());
        QTRY_COMPARE(held.size(), 2);
        QVERIFY(held[1].request().queryValue(QStringLiteral("startDate")) > firstStart);
        held[1].reply(200, jsonHeaders, answer);
        QTRY_VERIFY(held1());
        QVERIFY(!loading());
        QTRY_VERIFY(!store.isLoading());
    }
};

VESK_TEST_MAIN(TstAdsStore)
#include "tst_ads_store.moc"
