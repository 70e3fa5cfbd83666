#include "base/debug_print.h"
#include "fake_wait.h"
#include "test_environment.h"
#include "ui/content/post_insights.h"
#include "ui/content/post_insights_sheet.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/sheet_entry.h"
#include "ui/kit/overlays/side_panel_entry.h"
#include "ui/style/zoom_scope.h"

#include <QCoro/QCoroTimer>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <memory>
#include <stdexcept>

Q_DECLARE_METATYPE(Json)

namespace {

QStringList texts(const QWidget* root, const QString& objectName)
{
    QStringList out;
    for (const KitLabel* label : root->findChildren<KitLabel*>(objectName))
        out << label->text();
    return out;
}

// A fetch answered by the test: it records the call and waits for `answer`.
struct FakeFetch {
    QStringList calls;
    std::optional<Json> answer;
    QString failure;
    bool answered = false;

    // The lambda only starts the coroutine: a coroutine lambda's captures live
    // in the closure, which the caller may drop while the fetch waits.
    PostInsightsFetch fn()
    {
        return [this](QString platform, QString userId, QString postId, std::optional<QString> type) {
            return fetch(this, std::move(platform), std::move(userId), std::move(postId), std::move(type));
        };
    }

    static QCoro::Task<Json> fetch(
        FakeFetch* self, QString platform, QString userId, QString postId, std::optional<QString> type)
    {
        self->calls << QStringList { platform, userId, postId, type.value_or(QStringLiteral("-")) }.join('|');
        while (!self->answered) {
            QTimer timer;
            timer.start(5);
            co_await timer;
        }
        if (!self->failure.isEmpty())
            throw std::runtime_error(self->failure.toStdString());
        co_return self->answer.value_or(Json::object());
    }
};

// Shows `window` at `size` with an overlay host and opens a Twitter post's
// insights over it (no fetch); null when the window never showed.
OverlayHost* openTwitterInsights(QWidget& window, QSize size)
{
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    OverlayHost* host = OverlayHost::install(&window);
    PostInsightsArgs args;
    args.platform = QStringLiteral("TWITTER");
    showPostInsightsSheet(&window, args, {});
    return host;
}

} // namespace

class TstPostInsights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsOfMetricKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("known") << "post_media_view"
                               << "Views";
        QTest::newRow("known camel") << "membersReached"
                                     << "Reach";
        QTest::newRow("prefix and unique") << "post_impressions_organic_unique"
                                           << "Impressions Organic (Unique)";
        QTest::newRow("breakdown") << "post_clicks_by_type_total"
                                   << "Clicks Breakdown";
        QTest::newRow("count suffix") << "blue_reels_replay_count"
                                      << "Replay";
        QTest::newRow("camel unknown") << "shareCount"
                                       << "ShareCount";
        QTest::newRow("doubled underscore") << "a__b"
                                            << "A B";
    }
    void labelsOfMetricKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(post_insights::metricLabel(key), label);
    }

    void parsesEachPlatformsShape_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("figures");
        QTest::newRow("twitter local, zero left out")
            << "twitter" << Json { { "retweet_count", 5 }, { "reply_count", 0 }, { "like_count", 12 } }
            << "Retweets=5 Likes=12";
        QTest::newRow("fractions dropped after the above-zero check, non-numbers skipped")
            << "LINKEDIN" << Json { { "impressions", 10.9 }, { "reactions", "7" }, { "reshares", 0.5 } }
            << "Impressions=10 Reshares=0";
        QTest::newRow("instagram reads its insights member")
            << "Instagram" << Json { { "insights", { { "reach", 40 }, { "saved", 3 } } }, { "reach", 99 } }
            << "Reach=40 Saves=3";
        QTest::newRow("one label: first place, last value")
            << "YOUTUBE" << Json { { "post_media_view", 4 }, { "likeCount", 2 }, { "views", 9 } }
            << "Views=9 Likes=2";
        QTest::newRow("facebook objects summed, milliseconds to seconds") << "FACEBOOK"
                                                                          << Json::parse(R"({"data":[
                {"name":"post_reactions_by_type_total","values":[{"value":{"like":3,"love":2,"wow":"x"}}]},
                {"name":"total_video_avg_time_watched","values":[{"value":15400}]},
                {"name":"post_clicks","values":[{"value":0}]},
                {"name":"post_media_view","values":[]},
                {"name":"post_total_media_view_unique","values":[{"value":"12"}]},
                "not an object",
                {"name":"post_media_view","values":[{"value":8.7}]}
              ]})") << "Reactions=5 Avg Watch Time=15 Views=8";
        QTest::newRow("facebook short watch time rounds to nothing")
            << "facebook"
            << Json::parse(R"({"data":[{"name":"total_video_avg_time_watched","values":[{"value":400}]}]})")
            << "";
        QTest::newRow("facebook without a data list")
            << "FACEBOOK" << Json { { "data", { { "a", 1 } } } } << "";
        QTest::newRow("unknown platform") << "TIKTOK" << Json { { "views", 3 } } << "";
        QTest::newRow("not an object") << "TWITTER" << Json::array({ 1, 2 }) << "";
    }
    void parsesEachPlatformsShape()
    {
        QFETCH(QString, platform);
        QFETCH(Json, reply);
        QFETCH(QString, figures);
        QStringList got;
        for (const auto& [label, value] : post_insights::parse(platform, reply))
            got << label + QLatin1Char('=') + QString::number(value);
        QCOMPARE(got.join(' '), figures);
    }

    // A reply of many metrics reads in time linear in it; a label met again
    // keeps its first place and takes the last value.
    void manyMetricsKeepTheirOrder()
    {
        constexpr int count = 300000;
        Json flat = Json::object();
        auto& entries = flat.get_ref<Json::object_t&>();
        entries.emplace_back("post_media_view", 4);
        Json data = Json::array();
        data.push_back(Json { { "name", "post_media_view" }, { "values", { { { "value", 4 } } } } });
        for (int i = 0; i < count; ++i) {
            entries.emplace_back("metric_" + std::to_string(i), i + 1);
            data.push_back(
                Json { { "name", "metric_" + std::to_string(i) }, { "values", { { { "value", i + 1 } } } } });
        }
        entries.emplace_back("views", 9);
        data.push_back(Json { { "name", "views" }, { "values", { { { "value", 9 } } } } });
        const Json facebook { { "data", std::move(data) } };
        for (const auto& [platform, reply] : { std::pair { QStringLiteral("YOUTUBE"), flat },
                 std::pair { QStringLiteral("FACEBOOK"), facebook } }) {
            const post_insights::Figures figures = post_insights::parse(platform, reply);
            QCOMPARE(figures.size(), qsizetype(count + 1));
            QCOMPARE(figures.first().first, QStringLiteral("Views"));
            QCOMPARE(figures.first().second, qint64(9));
            QCOMPARE(figures.last().second, qint64(count));
        }
    }

    // The post's own metrics show at once; without them an account id
    // fetches, and a platform without insights shows the counts only.
    void startsFromLocalMetricsOrFetches()
    {
        FakeFetch fetch;
        PostInsightsArgs local;
        local.platform = QStringLiteral("TWITTER");
        local.platformUserId = QStringLiteral("u1");
        local.localMetrics = Json { { "retweet_count", 5 }, { "like_count", 12 } };
        local.likes = 12;
        local.shares = 2400;
        PostInsightsView withMetrics(local, fetch.fn());
        QVERIFY(withMetrics.insights().isSettled());
        QVERIFY(fetch.calls.isEmpty());
        QCOMPARE(withMetrics.insightsHeading(), QStringLiteral("Public Metrics"));
        QCOMPARE(texts(&withMetrics, QStringLiteral("postInsightLabel")),
            QStringList({ "Likes", "Comments", "Shares", "Retweets", "Likes" }));
        QCOMPARE(texts(&withMetrics, QStringLiteral("postInsightFigure")),
            QStringList({ "12", "0", "2.4K", "5", "12" }));

        PostInsightsArgs youtube;
        youtube.platform = QStringLiteral("youtube");
        youtube.platformUserId = QStringLiteral("chan");
        PostInsightsView other(youtube, fetch.fn());
        QVERIFY(other.insights().isSettled());
        QVERIFY(fetch.calls.isEmpty());
        QVERIFY(!other.findChild<QWidget*>(QStringLiteral("postInsightsLoading")));
        // No shares: two engagement tiles only.
        QCOMPARE(texts(&other, QStringLiteral("postInsightLabel")), QStringList({ "Likes", "Comments" }));
    }

    // The sheet's padding and gaps and its tiles' padding and width follow
    // the zoom of the pane it opens in, and return with it.
    void paddingAndTilesFollowTheZoom()
    {
        ZoomScope scope;
        PostInsightsArgs args;
        args.platform = QStringLiteral("TWITTER");
        args.likes = 3;
        auto* view = new PostInsightsView(args, {}, &scope);
        auto* tile = view->findChild<QWidget*>(QStringLiteral("postInsightTile"));
        QVERIFY(tile);
        const auto lengths = [&] {
            const QMargins sheet = view->layout()->contentsMargins();
            return QList<int> { sheet.left(), sheet.top(), sheet.right(), view->layout()->spacing(),
                tile->layout()->contentsMargins().left(), tile->layout()->spacing(), tile->minimumWidth() };
        };
        QCOMPARE(lengths(), (QList<int> { 20, 16, 16, 12, 10, 2, 96 }));
        scope.setFactor(1.5);
        QCOMPARE(lengths(), (QList<int> { 30, 24, 24, 18, 15, 3, 144 }));
        scope.setFactor(1.0);
        QCOMPARE(lengths(), (QList<int> { 20, 16, 16, 12, 10, 2, 96 }));
    }

    void fetchedFiguresFailuresAndEmptyReplies()
    {
        QStringList log;
        const DebugPrintFunction previous = currentDebugPrint();
        setDebugPrint([&log](const QString& line) { log << line; });

        PostInsightsArgs args;
        args.platform = QStringLiteral("facebook");
        args.platformUserId = QStringLiteral("page-1");
        args.postId = QStringLiteral("p-9");
        args.contentType = QStringLiteral("video");

        FakeFetch ok;
        ok.answer = Json::parse(R"({"data":[{"name":"post_clicks","values":[{"value":7}]}]})");
        PostInsightsView fetched(args, ok.fn());
        QVERIFY(!fetched.insights().isSettled());
        QVERIFY(fetched.findChild<QWidget*>(QStringLiteral("postInsightsLoading")));
        QCOMPARE(ok.calls, QStringList({ "FACEBOOK|page-1|p-9|video" }));
        ok.answered = true;
        QTRY_VERIFY(fetched.insights().isSettled());
        QCOMPARE(fetched.insightsHeading(), QStringLiteral("Performance"));
        QCOMPARE(texts(&fetched, QStringLiteral("postInsightLabel")).last(), QStringLiteral("Clicks"));

        FakeFetch unusable;
        unusable.answer = Json { { "data", "nothing" } };
        unusable.answered = true;
        PostInsightsView empty(args, unusable.fn());
        QTRY_VERIFY(empty.insights().isSettled());
        QCOMPARE(texts(&empty, QStringLiteral("postInsightsEmpty")),
            QStringList { PostInsightsView::emptyText() });

        FakeFetch bare;
        bare.answer = Json::array();
        bare.answered = true;
        PostInsightsView nothing(args, bare.fn());
        QTRY_VERIFY(nothing.insights().isSettled());
        QVERIFY(nothing.insightsHeading().isEmpty());
        QVERIFY(texts(&nothing, QStringLiteral("postInsightsSection")) == QStringList { "Engagement" });

        FakeFetch refused;
        refused.failure = QStringLiteral("HTTP 500");
        refused.answered = true;
        PostInsightsView failed(args, refused.fn());
        QTRY_VERIFY(failed.insights().isSettled());
        QCOMPARE(texts(&failed, QStringLiteral("postInsightsError")),
            QStringList { PostInsightsView::errorText() });
        QVERIFY(log.contains(QStringLiteral("[PostInsights] Fetch error: HTTP 500")));
        setDebugPrint(previous);
    }

    // Closing the sheet while its fetch runs drops the answer.
    void aFetchOutlivingItsSheetIsDropped()
    {
        FakeFetch slow;
        slow.answer = Json { { "reach", 3 } };
        PostInsightsArgs args;
        args.platform = QStringLiteral("LINKEDIN");
        args.platformUserId = QStringLiteral("urn:li:1");
        auto view = std::make_unique<PostInsightsView>(args, slow.fn());
        QCOMPARE(slow.calls.size(), 1);
        view.reset();
        slow.answered = true;
        QVERIFY(fakeSettle());
    }

    void panelFromTheExpandedWidthElseABottomSheet_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("panel");
        QTest::newRow("840") << 840 << true;
        QTest::newRow("839") << 839 << false;
    }
    void panelFromTheExpandedWidthElseABottomSheet()
    {
        QFETCH(int, width);
        QFETCH(bool, panel);
        QWidget window;
        OverlayHost* host = openTwitterInsights(window, QSize(width, 700));
        QVERIFY(host);
        QTRY_VERIFY(host->findChild<PostInsightsView*>());
        auto* side = host->findChild<SidePanelEntry*>();
        QCOMPARE(side != nullptr, panel);
        if (side) {
            QCOMPARE(side->accessibleName(), QStringLiteral("Close insights"));
            QTRY_COMPARE(side->panel()->width(), 380);
            QTRY_COMPARE(side->panel()->geometry().right(), width - 1);
        }
        // The close button closes either form.
        auto* close = host->findChild<QWidget*>(QStringLiteral("postInsightsClose"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        QTRY_VERIFY(!host->findChild<PostInsightsView*>());
    }

    // The narrow sheet opens at 60 % and may be dragged down to 30 % before it
    // closes (the kit's other sheets close at 35 %).
    void theBottomSheetGoesDownToThirtyPercent()
    {
        QWidget window;
        OverlayHost* host = openTwitterInsights(window, QSize(700, 1000));
        QVERIFY(host);
        SheetEntry* sheet = nullptr;
        QTRY_VERIFY((sheet = host->findChild<SheetEntry*>()) && sheet->isSettled());
        QCOMPARE(sheet->cardGeometry().height(), 600);
        SheetChrome* chrome = sheet->chrome();
        const QPoint start(chrome->width() / 2, 6);
        const QPoint origin = chrome->mapToGlobal(start);
        QTest::mousePress(chrome, Qt::LeftButton, {}, start);
        for (int dy = 50; dy <= 270; dy += 55)
            QTest::mouseMove(chrome, chrome->mapFromGlobal(origin + QPoint(0, dy)), 5);
        QCOMPARE(sheet->cardGeometry().height(), 330);
        QVERIFY(host->findChild<PostInsightsView*>());
        QTest::mouseMove(chrome, chrome->mapFromGlobal(origin + QPoint(0, 310)), 5);
        QTest::mouseRelease(chrome, Qt::LeftButton, {}, chrome->mapFromGlobal(origin + QPoint(0, 310)));
        QTRY_VERIFY(!host->findChild<PostInsightsView*>());
    }
};

VESK_TEST_MAIN(TstPostInsights)
#include "tst_post_insights.moc"
