#include "features/social/analytics_page.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_line_chart.h"

#include "fake_wait.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "workspace/active_screen_context.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>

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
        QCOMPARE(page.section()->shownPhase(), LoadFaces::Phase::loading);
        QVERIFY(chosenChip(page));
        QCOMPARE(chosenChip(page)->objectName(), QStringLiteral("1M"));

        QTRY_COMPARE(page.section()->shownPhase(), LoadFaces::Phase::content);
        for (const char* expected : { "Total Followers", "1.6K", "Avg Engagement", "1.5%", "Follower Growth",
                 "Account Analytics", "Instagram", "Facebook", "ig-1", "fb-1" })
            QTRY_VERIFY2(analyticsPageTexts(&page).contains(QLatin1String(expected)),
                qPrintable(QLatin1String(expected) + QLatin1Char(' ')
                    + analyticsPageTexts(&page).join(QLatin1Char('|'))));
        // Only the Instagram account has two points.
        QVERIFY(page.section()->followerChart());
        QCOMPARE(page.section()->followerChart()->lines().size(), 1);
        // The four totals: two equal columns of tiles 1.4 times as wide as high.
        QList<QWidget*> tiles;
        for (const char* name : { "Total Followers", "Avg Engagement", "Total Posts", "Total Impressions" })
            tiles << page.findChild<ElegantCard*>(QLatin1String(name));
        QVERIFY(!tiles.contains(nullptr));
        QTRY_VERIFY(tiles.first()->width() > 300);
        for (QWidget* tile : tiles) {
            QCOMPARE(tile->width(), tiles.first()->width());
            QTRY_VERIFY2(std::abs(tile->width() / 1.4 - tile->height()) <= 2,
                qPrintable(QStringLiteral("%1x%2").arg(tile->width()).arg(tile->height())));
        }

        const int asked = int(_f->api.requests("GET", "/analytics").size());
        QTest::mouseClick(page.rangeChips().at(1), Qt::LeftButton);
        QTRY_COMPARE(chosenChip(page)->objectName(), QStringLiteral("1W"));
        QTRY_COMPARE(int(_f->api.requests("GET", "/analytics").size()), asked + 1);
        QTRY_COMPARE(page.section()->shownPhase(), LoadFaces::Phase::content);

        // F5 (the pull) reloads the loaded range.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.setFocus();
        QTest::keyClick(&page, Qt::Key_F5);
        QTRY_COMPARE(int(_f->api.requests("GET", "/analytics").size()), asked + 2);
        QTRY_COMPARE(page.section()->shownPhase(), LoadFaces::Phase::content);
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/analytics"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->modules.first().envelope.at("timeRange").get<std::string>(), std::string("1W"));
    }

    // A change of the lines moves them there linearly over the set time,
    // from where they stood (the follower chart takes 150 ms).
    void aChartChangeMovesTheLinesLinearly()
    {
        KitLineChart chart;
        chart.resize(400, 200);
        KitLineChart::Settings settings;
        settings.maxY = 100;
        settings.interval = 25;
        settings.changeMs = 400;
        chart.setLines({ KitLineChart::Line { { 0, 0, 0 }, QColor() } }, 3, settings);
        QCOMPARE(chart.changeProgress(), 1.0); // the first lines stand at once
        const QPointF low = chart.pointAt(0, 1);
        chart.setLines({ KitLineChart::Line { { 100, 100, 100 }, QColor() } }, 3, settings);
        QCOMPARE(chart.pointAt(0, 1), low);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(chart.changeProgress() > 0.3);
        const qreal t = chart.changeProgress();
        const QPointF mid = chart.pointAt(0, 1);
        QVERIFY(t < 1.0 || clock.elapsed() >= 400);
        QVERIFY(mid.y() < low.y());
        settings.changeMs = 0;
        KitLineChart still;
        still.resize(400, 200);
        still.setLines({ KitLineChart::Line { { 100, 100, 100 }, QColor() } }, 3, settings);
        const QPointF high = still.pointAt(0, 1);
        // Linear: the point is the same share of the way as the time.
        if (t < 1.0)
            QVERIFY(std::abs((low.y() - mid.y()) / (low.y() - high.y()) - t) < 0.05);
        QTRY_COMPARE(chart.changeProgress(), 1.0);
        QCOMPARE(chart.pointAt(0, 1), high);
        // Without a time the change is at once.
        still.setLines({ KitLineChart::Line { { 0, 0, 0 }, QColor() } }, 3, settings);
        QCOMPARE(still.pointAt(0, 1), low);

        // A change that arrives mid-change moves on from where the line
        // stands, not from the end it was heading for.
        settings.changeMs = 4000;
        KitLineChart turned;
        turned.resize(400, 200);
        turned.setLines({ KitLineChart::Line { { 0, 0, 0 }, QColor() } }, 3, settings);
        turned.setLines({ KitLineChart::Line { { 100, 100, 100 }, QColor() } }, 3, settings);
        QTRY_VERIFY(turned.changeProgress() > 0.05);
        const QPointF standing = turned.pointAt(0, 1);
        QVERIFY(turned.changeProgress() < 0.9);
        turned.setLines({ KitLineChart::Line { { 50, 50, 50 }, QColor() } }, 3, settings);
        QVERIFY(std::abs(turned.pointAt(0, 1).y() - standing.y()) < 4);
        QVERIFY(std::abs(turned.pointAt(0, 1).y() - high.y()) > 20);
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
        QTRY_COMPARE(page.section()->shownPhase(), LoadFaces::Phase::failed);
        // The error view's widgets show a turn after it.
        QTRY_VERIFY(analyticsPageTexts(&page).contains(QStringLiteral("Failed to load social analytics")));
        // The error view has nothing to pull: Ctrl+R does nothing, Reload retries.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.setFocus();
        QTest::keyClick(&page, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(fakeSettle());
        QCOMPARE(int(_f->api.requests("GET", "/analytics").size()), 1);
        ElegantIconButton* reload = nullptr;
        for (ElegantIconButton* button : page.findChildren<ElegantIconButton*>()) {
            if (button->toolTip() == QStringLiteral("Reload"))
                reload = button;
        }
        QVERIFY(reload);
        QTest::mouseClick(reload, Qt::LeftButton);
        QTRY_COMPARE(page.section()->shownPhase(), LoadFaces::Phase::empty);
        QTRY_VERIFY(
            analyticsPageTexts(&page).contains(QStringLiteral("Connect social accounts to start tracking")));
        QVERIFY(!page.section()->followerChart());
    }
};

VESK_TEST_MAIN(TstSocialAnalyticsPage)
#include "tst_social_analytics_page.moc"
