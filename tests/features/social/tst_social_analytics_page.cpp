#include "features/social/analytics_page.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_line_chart.h"

#include "net/net_fixture.h"
#include "test_environment.h"
#include "workspace/active_screen_context.h"

#include <QTest>

namespace {

Json analyticsPageCapture(const char* platform, const char* user, const char* at, qint64 followers)
{
    return Json { { "platform", platform }, { "platformUserId", user }, { "capturedAt", at },
        { "metrics", { { "followers", followers }, { "posts", 4 }, { "engagementRate", 1.5 } } } };
}

QStringList analyticsPageTexts(QWidget* root)
{
    QStringList out;
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root))
            out << label->text();
    }
    return out;
}

ElegantCard* chosenChip(AnalyticsPage& page)
{
    for (ElegantCard* chip : page.rangeChips()) {
        if (chip->property("chosen").toBool())
            return chip;
    }
    return nullptr;
}

} // namespace

class TstSocialAnalyticsPage : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->api.onJson("GET", "/user/social-media-accounts", 200, Json { { "status", "success" } });
    }
    void cleanup() { _f.reset(); }

    void loadsShowsAndSwitchesRange()
    {
        _f->api.on("GET", "/analytics", [](const FakeRequest&, FakeResponder& r) {
            r.send(FakeReply::json(200,
                Json { { "data",
                    Json::array({ analyticsPageCapture("instagram", "ig-1", "2025-01-01T00:00:00Z", 1200),
                        analyticsPageCapture("instagram", "ig-1", "2025-01-08T00:00:00Z", 1250),
                        analyticsPageCapture("facebook", "fb-1", "2025-01-08T00:00:00Z", 300) }) } })
                       .after(50));
        });
        ActiveScreenContext context;
        SocialServices services;
        services.analyticsClient = _f->client.get();
        services.screenContext = &context;
        AnalyticsPage page(services);
        page.resize(1100, 800);
        page.show();
        QCOMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::loading);
        QVERIFY(chosenChip(page));
        QCOMPARE(chosenChip(page)->objectName(), QStringLiteral("1M"));

        QTRY_COMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::content);
        const QStringList texts = analyticsPageTexts(&page);
        for (const char* expected : { "Total Followers", "1.6K", "Avg Engagement", "1.5%", "Follower Growth",
                 "Account Analytics", "Instagram", "Facebook", "ig-1", "fb-1" })
            QVERIFY2(texts.contains(QLatin1String(expected)), expected);
        // Only the Instagram account has two points.
        QVERIFY(page.section()->followerChart());
        QCOMPARE(page.section()->followerChart()->lines().size(), 1);

        const int asked = int(_f->api.requests("GET", "/analytics").size());
        QTest::mouseClick(page.rangeChips().at(1), Qt::LeftButton);
        QTRY_COMPARE(chosenChip(page)->objectName(), QStringLiteral("1W"));
        QTRY_COMPARE(int(_f->api.requests("GET", "/analytics").size()), asked + 1);
        QTRY_COMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::content);

        // F5 reloads the loaded range.
        QTest::keyClick(&page, Qt::Key_F5);
        QTRY_COMPARE(int(_f->api.requests("GET", "/analytics").size()), asked + 2);
        QTRY_COMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::content);
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/analytics"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->modules.first().envelope.at("timeRange").get<std::string>(), std::string("1W"));
    }

    void errorAndEmptyViews()
    {
        _f->api.onSequence("GET", "/analytics",
            { FakeReply::json(500, Json::object()),
                FakeReply::json(200, Json { { "data", Json::array() } }) });
        SocialServices services;
        services.analyticsClient = _f->client.get();
        AnalyticsPage page(services);
        page.show();
        QTRY_COMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::error);
        QVERIFY(analyticsPageTexts(&page).contains(QStringLiteral("Failed to load social analytics")));
        QTest::keyClick(&page, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(page.section()->shownView(), AnalyticsPageViewModel::View::empty);
        QVERIFY(
            analyticsPageTexts(&page).contains(QStringLiteral("Connect social accounts to start tracking")));
        QVERIFY(!page.section()->followerChart());
    }
};

VESK_TEST_MAIN(TstSocialAnalyticsPage)
#include "tst_social_analytics_page.moc"
