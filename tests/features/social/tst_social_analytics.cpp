#include "features/social/analytics_page_view_model.h"

#include "fake_wait.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

PlatformMetricData analyticsRollup(const QString& platform, const QString& name, qint64 followers, int points)
{
    PlatformMetricData rollup;
    rollup.platform = platform;
    rollup.accountName = name;
    rollup.followers = followers;
    const QDateTime first(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < points; ++i)
        rollup.followerHistory << FollowerDataPoint { first.addDays(i), followers - points + i + 1 };
    return rollup;
}

Json analyticsCapture(const char* platform, const char* user, const char* at, const Json& metrics)
{
    return Json { { "platform", platform }, { "platformUserId", user }, { "capturedAt", at },
        { "metrics", metrics } };
}

QList<AccountAnalyticsRecord> analyticsRecords(const Json& list)
{
    QList<AccountAnalyticsRecord> out;
    for (const Json& item : list)
        out.append(AccountAnalyticsRecord::fromJson(item));
    return out;
}

Json analyticsReply(const Json& captures)
{
    return Json { { "status", "success" }, { "data", captures } };
}

} // namespace

class TstSocialAnalytics : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->api.onJson("GET", "/user/social-media-accounts", 200,
            Json { { "status", "success" },
                { "data",
                    { { "accounts",
                        Json::array({ Json { { "accountStatus", "ACTIVE" }, { "platform", "INSTAGRAM" },
                            { "platformUserId", "ig-1" }, { "displayName", "Acme IG" } } }) } } } });
    }
    void cleanup() { _f.reset(); }

    void texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        using namespace social_analytics;
        QTest::newRow("compact 999") << formatCompact(999) << "999";
        QTest::newRow("compact 1000") << formatCompact(1000) << "1K";
        QTest::newRow("compact 1499") << formatCompact(1499) << "1K";
        QTest::newRow("compact half away from zero") << formatCompact(1500) << "2K";
        QTest::newRow("compact 999999") << formatCompact(999'999) << "1000K";
        QTest::newRow("compact 2.4M") << formatCompact(2'400'000) << "2M";
        QTest::newRow("engagement whole") << engagementText(3) << "3.0%";
        QTest::newRow("engagement two decimals") << engagementText(2.35) << "2.35%";
        QTest::newRow("engagement zero") << engagementText(0) << "0.0%";
        QTest::newRow("account engagement") << accountEngagementText(3.04) << "3.0%";
        QTest::newRow("capitalize Instagram") << capitalize(QStringLiteral("instagram")) << "Instagram";
        QTest::newRow("capitalize keeps the rest")
            << capitalize(QStringLiteral("linkedinCommunity")) << "LinkedinCommunity";
        QTest::newRow("label LinkedIn") << platformLabel(QStringLiteral("linkedin")) << "LinkedIn";
        QTest::newRow("label community") << platformLabel(QStringLiteral("linkedinCommunity")) << "LinkedIn";
        QTest::newRow("label YouTube") << platformLabel(QStringLiteral("youtube")) << "YouTube";
        QTest::newRow("label Instagram") << platformLabel(QStringLiteral("INSTAGRAM")) << "Instagram";
        QTest::newRow("label of another") << platformLabel(QStringLiteral("snapchat")) << "Snapchat";
        QTest::newRow("glyph meta") << glyphKey(QStringLiteral("meta")) << "facebook";
        QTest::newRow("glyph community") << glyphKey(QStringLiteral("linkedinCommunity")) << "linkedin";
        QTest::newRow("glyph any case") << glyphKey(QStringLiteral("Instagram")) << "instagram";
    }
    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void platformColours_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("capital Instagram") << "Instagram" << 0xE1306Cu;
        QTest::newRow("community") << "linkedinCommunity" << 0x0077B5u;
        QTest::newRow("meta") << "meta" << 0x1877F2u;
        QTest::newRow("snapchat") << "snapchat" << 0xFFFC00u;
        QTest::newRow("unknown") << "mastodon" << 0x3D4A94u;
    }
    void platformColours()
    {
        QFETCH(QString, platform);
        QFETCH(uint, rgb);
        QCOMPARE(social_analytics::platformColour(platform).rgb() & 0xFFFFFF, rgb);
    }

    // At most eight lines with two points or more, the fewest followers
    // left out; the longest one gives the axis dates.
    void followerChartSeries()
    {
        QList<PlatformMetricData> rollups;
        rollups << analyticsRollup(QStringLiteral("instagram"), QStringLiteral("solo"), 5000, 1);
        for (int i = 0; i < 9; ++i)
            rollups << analyticsRollup(
                QStringLiteral("twitter"), QStringLiteral("t%1").arg(i), 1000 - i * 10, i == 3 ? 12 : 3);
        const FollowerChartModel chart = social_analytics::followerChart(rollups);
        QCOMPARE(chart.series.size(), 8);
        QCOMPARE(chart.series.first().name, QStringLiteral("t0"));
        QCOMPARE(chart.series.last().name, QStringLiteral("t7"));
        QCOMPARE(chart.axisDates.size(), 12);
        QCOMPARE(chart.labelStep, 3);
        QCOMPARE(chart.series.first().followers, QList<double>({ 998, 999, 1000 }));
        QCOMPARE(chart.bottomLabel(0.9), QStringLiteral("Jan 1"));
        QCOMPARE(chart.bottomLabel(11), QStringLiteral("Jan 12"));
        QVERIFY(chart.bottomLabel(12).isEmpty());
        QVERIFY(chart.bottomLabel(-1).isEmpty());

        QVERIFY(social_analytics::followerChart({ rollups.first() }).series.isEmpty());
    }

    void followerChartAxes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("5 dates") << 5 << 1 << "Jan 1";
        QTest::newRow("6 dates") << 6 << 2 << "Jan 1";
        QTest::newRow("60 dates") << 60 << 12 << "Jan 1";
        QTest::newRow("61 dates") << 61 << 13 << "Jan";
    }
    void followerChartAxes()
    {
        QFETCH(int, points);
        QFETCH(int, step);
        QFETCH(QString, firstLabel);
        const FollowerChartModel chart = social_analytics::followerChart(
            { analyticsRollup(QStringLiteral("instagram"), QStringLiteral("a"), 1000, points) });
        QCOMPARE(chart.labelStep, step);
        QCOMPARE(chart.bottomLabel(0), firstLabel);
    }

    void gridInterval()
    {
        QCOMPARE(social_analytics::gridInterval({ FollowerSeries { {}, {}, { 4, 10 } } }), 3.0);
        QCOMPARE(social_analytics::gridInterval({ FollowerSeries { {}, {}, { 0, 0 } } }), 1.0);
        QCOMPARE(social_analytics::gridInterval({}), 1.0);
    }

    void platformGroupsKeepFirstOccurrence()
    {
        const QList<PlatformGroup> groups = social_analytics::platformGroups({
            analyticsRollup(QStringLiteral("instagram"), QStringLiteral("a"), 900, 0),
            analyticsRollup(QStringLiteral("facebook"), QStringLiteral("b"), 800, 0),
            analyticsRollup(QStringLiteral("instagram"), QStringLiteral("c"), 700, 0),
            analyticsRollup(QStringLiteral("Instagram"), QStringLiteral("d"), 600, 0),
        });
        QCOMPARE(groups.size(), 3); // grouped by the exact text
        QCOMPARE(groups[0].platform, QStringLiteral("instagram"));
        QCOMPARE(groups[0].accounts.size(), 2);
        QCOMPARE(groups[0].accounts[1].accountName, QStringLiteral("c"));
        QCOMPARE(groups[1].platform, QStringLiteral("facebook"));
    }

    // The views in order: loading, error (earlier figures kept), empty
    // (engagement alone does not count), content.
    void rollUp()
    {
        const QDateTime now = QDateTime::fromString(QStringLiteral("2025-06-01T00:00:00Z"), Qt::ISODate);
        const auto rollup = AnalyticsViewModel::rollUp(
            analyticsRecords(Json::array({
                analyticsCapture("instagram", "a", "2025-01-02",
                    { { "followers_count", 500 }, { "engagementRate", 4.0 }, { "impressions", 100 } }),
                analyticsCapture(
                    "instagram", "a", "2025-01-01", { { "followers_count", 0 }, { "engagementRate", 2.0 } }),
                analyticsCapture(
                    "instagram", "a", "2025-01-03", { { "engagementRate", 0 }, { "viewCount", 50 } }),
                analyticsCapture("instagram", "b", "not a date",
                    { { "followers", 900 }, { "engagementRate", 1.0 },
                        { "url", "https://x.com/people/acme.store" } }),
                analyticsCapture("youtube", "c", "2025-01-01", { { "url", "https://y.com/channel/12345" } }),
            })),
            { { QStringLiteral("a"), QStringLiteral("Acme IG") } }, {}, now);
        QCOMPARE(rollup.platforms.size(), 3);
        QCOMPARE(rollup.platforms[0].accountName, QStringLiteral("acme.store")); // most followers first
        QCOMPARE(rollup.platforms[0].followerHistory.first().date, now);
        const PlatformMetricData& a = rollup.platforms[1];
        QCOMPARE(a.displayName(), QStringLiteral("Acme IG"));
        QCOMPARE(a.followers, 500);
        QCOMPARE(a.followerHistory.size(), 1);
        QCOMPARE(a.impressions, 150);
        QCOMPARE(a.engagementRate, 3.0);
        QCOMPARE(rollup.platforms[2].accountName, QStringLiteral("c")); // digits-only path segment
        QCOMPARE(rollup.summary.avgEngagementRate, 2.33); // 7 / 3, not the mean of means
        QCOMPARE(rollup.summary.totalFollowers, 1400);
        QCOMPARE(AnalyticsViewModel::rollUp({}, {}, {}).summary, SocialMediaSummary {});
    }

    // Two loads overlap: the answer of the older range must not replace
    // the newer one's.
    void latestRangeWins()
    {
        _f->api.onJson("GET", "/user/social-media-accounts", 200, Json { { "status", "success" } });
        constexpr int lateMs = 400; // the month's answer comes this much later
        _f->api.on("GET", "/analytics", [](const FakeRequest& req, FakeResponder& r) {
            const QDate start = QDate::fromString(req.queryValue(QStringLiteral("startDate")), Qt::ISODate);
            const bool month = start.daysTo(QDate::currentDate()) >= 20;
            const Json body { { "data",
                Json::array({ analyticsCapture(
                    month ? "old" : "new", "u", "2025-01-01", { { "followers", 10 } }) }) } };
            r.send(FakeReply::json(200, body).after(month ? lateMs : 0));
        });
        AnalyticsViewModel vm(_f->client.get());
        vm.loadTabIfNeeded(); // a month, answered late
        vm.setTimeRange(TimeRange::week);
        QTRY_VERIFY(vm.socialLoaded() && !vm.isLoadingSocial());
        QTest::qWait(lateMs + 200); // the month's answer arrives meanwhile
        QVERIFY(fakeSettle());
        QCOMPARE(vm.platforms().first().platform, QStringLiteral("new"));
    }

    void failedLoadKeepsTheFigures()
    {
        _f->api.onJson("GET", "/user/social-media-accounts", 200, Json { { "status", "success" } });
        _f->api.onSequence("GET", "/analytics",
            { FakeReply::json(200,
                  Json { { "data",
                      Json::array({ analyticsCapture("ig", "u", "2025", { { "followers", 3 } }) }) } }),
                FakeReply::json(200, Json { { "data", Json::array({ Json { { "platform", 1 } } }) } }) });
        AnalyticsViewModel vm(_f->client.get());
        runTask(vm.refresh());
        QCOMPARE(vm.platforms().size(), 1);
        runTask(vm.refresh());
        QCOMPARE(vm.socialError(), std::optional<QString>(QStringLiteral("Failed to load social analytics")));
        QCOMPARE(vm.platforms().size(), 1);
        QVERIFY(!vm.socialLoaded());
    }

    void viewsFollowTheLoads()
    {
        _f->api.onSequence("GET", "/analytics",
            { FakeReply::json(200,
                  analyticsReply(Json::array(
                      { analyticsCapture("instagram", "ig-1", "2025-01-01", { { "impressions", 5 } }) }))),
                FakeReply::json(500, Json::object()),
                FakeReply::json(200,
                    analyticsReply(Json::array({ analyticsCapture(
                        "instagram", "ig-1", "2025-01-01", { { "engagementRate", 2.0 } }) }))) });
        AnalyticsPageViewModel model(_f->client.get());
        QVERIFY(model.state().load.isIdle()); // nothing asked yet
        model.start();
        QVERIFY(model.state().load.isLoading());
        QTRY_VERIFY(model.state().load.isLoaded());
        QVERIFY(!model.isEmpty()); // 5 impressions are enough
        QCOMPARE(model.state().platforms.first().accountName, QStringLiteral("Acme IG"));

        runTask(model.refresh());
        QVERIFY(model.state().load.hasFailed());
        QCOMPARE(model.state().load.error(), QStringLiteral("Failed to load social analytics"));
        QCOMPARE(model.state().summary->totalImpressions, 5);
        QCOMPARE(model.buildScreenSnapshot().modules.first().itemCount, 1); // the figures held

        runTask(model.refresh());
        QVERIFY(model.state().load.isLoaded());
        QVERIFY(model.isEmpty());
        QCOMPARE(model.state().summary->avgEngagementRate, 2.0);
    }

    void chosenRangeAgainChangesNothing()
    {
        _f->api.onJson("GET", "/analytics", 200, analyticsReply(Json::array()));
        AnalyticsPageViewModel model(_f->client.get());
        model.start();
        QTRY_VERIFY(model.state().load.isSettled());
        const int asked = int(_f->api.requests("GET", "/analytics").size());
        QSignalSpy changes(&model, &ViewModel::changed);
        model.chooseRange(TimeRange::month);
        QCOMPARE(changes.count(), 0);
        model.chooseRange(TimeRange::year);
        QCOMPARE(model.state().timeRange, TimeRange::year);
        QTRY_COMPARE(int(_f->api.requests("GET", "/analytics").size()), asked + 1);
        QTRY_VERIFY(model.state().load.isSettled());
    }

    void snapshot()
    {
        _f->api.onJson("GET", "/analytics", 200,
            analyticsReply(Json::array({
                analyticsCapture("instagram", "ig-1", "2025-01-01",
                    { { "followers_count", 12000 }, { "posts", 60 }, { "impressions", 900 },
                        { "engagementRate", 2.5 } }),
                analyticsCapture("youtube", "yt-9", "2025-01-01", { { "followers", 345 }, { "posts", 7 } }),
            })));
        AnalyticsPageViewModel model(_f->client.get());
        const ScreenSnapshot before = model.buildScreenSnapshot();
        QCOMPARE(before.source, QStringLiteral("analytics.social"));
        const ScreenSnapshotModule& empty = before.modules.first();
        QCOMPARE(empty.itemCount, 0);
        QVERIFY(!empty.summary);
        QCOMPARE(
            empty.envelope.dump(), (Json { { "timeRange", "1M" }, { "platforms", Json::array() } }).dump());

        model.start();
        QTRY_VERIFY(model.state().summary.has_value());
        const ScreenSnapshotModule module = model.buildScreenSnapshot().modules.first();
        QCOMPARE(module.moduleId, QStringLiteral("analytics.social"));
        QCOMPARE(module.title, QStringLiteral("SM analytics"));
        QCOMPARE(module.itemCount, 2);
        QCOMPARE(module.summary, std::optional<QString>(QStringLiteral("12345 followers, 67 posts")));
        const Json expected { { "timeRange", "1M" }, { "totalFollowers", 12345 },
            { "avgEngagementRate", 2.5 }, { "totalPosts", 67 }, { "totalImpressions", 900 },
            { "platforms",
                Json::array(
                    { Json { { "platform", "instagram" }, { "account", "Acme IG" }, { "followers", 12000 },
                          { "posts", 60 }, { "impressions", 900 }, { "engagementRate", 2.5 } },
                        Json { { "platform", "youtube" }, { "account", "yt-9" }, { "followers", 345 },
                            { "posts", 7 }, { "impressions", 0 }, { "engagementRate", 0.0 } } }) } };
        QCOMPARE(module.envelope.dump(), expected.dump());
    }
};

VESK_TEST_MAIN(TstSocialAnalytics)
#include "tst_social_analytics.moc"
