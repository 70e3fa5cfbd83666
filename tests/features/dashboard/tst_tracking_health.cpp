#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/tracking_health_api.h"
#include "fake_wait.h"
#include "features/dashboard/tracking_health_sheet.h"
#include "features/dashboard/widget_tile.h"
#include "features/dashboard/widget_tile_rules.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(TrackingHealthDecision)

namespace {

Json tracker(const std::string& id, Json meta = Json::object())
{
    return Json { { "id", id }, { "title", "Tracker " + id }, { "subtitle", "Quiet for 9 days" },
        { "meta", std::move(meta) } };
}

HomeWidget tileWith(Json metadata)
{
    HomeWidget widget;
    widget.id = QStringLiteral("watch");
    widget.title = QStringLiteral("Watching");
    widget.metadata = std::move(metadata);
    return widget;
}

WidgetTileInputs inputsFor(HomeWidget widget, QSet<QString> hidden = {})
{
    WidgetTileInputs inputs;
    inputs.widget = std::move(widget);
    inputs.size = WidgetTileSize::large;
    inputs.hiddenTrackerIds = std::move(hidden);
    return inputs;
}

QList<int> trackerRowsHit(const WidgetTileLayout& layout)
{
    QList<int> rows;
    for (int y = 0; y < layout.height(); y += 4) {
        const WidgetTileHit hit = layout.hitTest(QPointF(layout.width() / 2.0, y));
        if (hit.kind == WidgetTileHit::Kind::tracker && !rows.contains(hit.index))
            rows << hit.index;
    }
    return rows;
}

TrackerCheckIn checkIn(const std::string& severity, std::optional<QString> lastError = std::nullopt)
{
    TrackerCheckIn t;
    t.id = QStringLiteral("stream/7");
    t.title = QStringLiteral("Google reviews");
    t.subtitle = QStringLiteral("Quiet for 9 days");
    t.severity = QString::fromStdString(severity);
    t.lastError = std::move(lastError);
    return t;
}

} // namespace

class TstTrackingHealth : public QObject {
    Q_OBJECT
    QWidget _context;
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<TrackingHealthApi> _api;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        _api = std::make_unique<TrackingHealthApi>(_f->net.client.get());
    }
    void cleanup()
    {
        _api.reset();
        _f.reset();
    }

    void trackersAreReadFromAListOfObjectsOnly_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("absent") << QByteArray(R"({"previewItems": []})") << QStringList();
        QTest::newRow("not a list") << QByteArray(R"({"trackingHealth": {"id": "t1", "title": "x"}})")
                                    << QStringList();
        QTest::newRow("empty") << QByteArray(R"({"trackingHealth": []})") << QStringList();
        QTest::newRow("non-objects skipped")
            << QByteArray(R"({"trackingHealth": ["t0", {"id": "t1", "title": "x"}, 3]})")
            << QStringList { QStringLiteral("t1") };
        QTest::newRow("malformed entry skipped")
            << QByteArray(R"({"trackingHealth": [{"id": 4, "title": "x"}, {"id": "t2", "title": "y"}]})")
            << QStringList { QStringLiteral("t2") };
    }
    void trackersAreReadFromAListOfObjectsOnly()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QStringList, ids);
        QStringList read;
        for (const HomeWidgetPreviewItem& item :
            HomeWidgetPreview::trackingHealth(tileWith(*json::parse(metadata))))
            read << item.id;
        QCOMPARE(read, ids);
    }

    void theSectionListsTheTrackersNotYetAnsweredAndGoesWithTheLast()
    {
        const Json meta = Json { { "previewItems", Json::array({ { { "id", "r1" }, { "title", "Row" } } }) },
            { "trackingHealth", Json::array({ tracker("t1"), tracker("t2") }) } };
        const WidgetTileLayout both(inputsFor(tileWith(meta)), 400, &_context);
        QCOMPARE(both.trackers().size(), 2);
        QCOMPARE(trackerRowsHit(both), (QList<int> { 0, 1 }));

        const WidgetTileLayout one(inputsFor(tileWith(meta), { QStringLiteral("t1") }), 400, &_context);
        QCOMPARE(one.trackers().size(), 1);
        QCOMPARE(one.trackers().first().id, QStringLiteral("t2"));
        QVERIFY(one.height() < both.height());

        const WidgetTileLayout none(
            inputsFor(tileWith(meta), { QStringLiteral("t1"), QStringLiteral("t2") }), 400, &_context);
        QVERIFY(none.trackers().isEmpty());
        QVERIFY(trackerRowsHit(none).isEmpty());
        const WidgetTileLayout plain(
            inputsFor(tileWith(Json { { "previewItems", meta["previewItems"] } })), 400, &_context);
        // No caption is left behind: the tile is as tall as one that never had trackers.
        QCOMPARE(none.height(), plain.height());
    }

    // A tracker's row is dotted by its health, as its check-in states it: a
    // failing one critical, one gone quiet a warning; never in the tile's
    // colour (green on a growth tile) nor by a marker it came with.
    void aTrackersDotStatesItsHealth_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("tone");
        QTest::newRow("broken") << QByteArray(R"({"id": "t1", "title": "x", "meta": {"severity": "broken"}})")
                                << int(PreviewTone::critical);
        QTest::newRow("quiet") << QByteArray(R"({"id": "t1", "title": "x", "meta": {"severity": "quiet"}})")
                               << int(PreviewTone::warning);
        QTest::newRow("no severity") << QByteArray(R"({"id": "t1", "title": "x"})")
                                     << int(PreviewTone::warning);
        QTest::newRow("broken, marked as fine") << QByteArray(
            R"({"id": "t1", "title": "x", "marker": {"tone": "success"}, "meta": {"severity": "broken"}})")
                                                << int(PreviewTone::critical);
    }
    void aTrackersDotStatesItsHealth()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, tone);
        const Json meta = Json { { "previewItems", Json::array({ { { "id", "r1" }, { "title", "Row" } } }) },
            { "trackingHealth", Json::array({ *json::parse(item) }) } };
        const WidgetTileLayout layout(inputsFor(tileWith(meta)), 400, &_context);
        QCOMPARE(layout.trackers().size(), 1);
        const widget_tile::RowLeading leading = widget_tile::resolveLeading(layout.trackers().first(), false);
        QCOMPARE(leading.kind, widget_tile::RowLeading::Kind::dot);
        QCOMPARE(int(leading.tone), tone);
        QVERIFY(!leading.neutralTakesTileColour);
        QCOMPARE(TrackerCheckIn::fromItem(layout.trackers().first()).isBroken(),
            tone == int(PreviewTone::critical));
    }

    void theCheckInReadsSeverityAndLastErrorOnlyFromTexts_data()
    {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("lastError");
        QTest::newRow("no meta") << QByteArray("{}") << false << QString();
        QTest::newRow("broken") << QByteArray(R"({"severity": "broken", "lastError": "403"})") << true
                                << QStringLiteral("403");
        QTest::newRow("capitals are not broken")
            << QByteArray(R"({"severity": "BROKEN"})") << false << QString();
        QTest::newRow("not texts") << QByteArray(R"({"severity": 1, "lastError": {"code": 5}})") << false
                                   << QString();
    }
    void theCheckInReadsSeverityAndLastErrorOnlyFromTexts()
    {
        QFETCH(QByteArray, meta);
        QFETCH(bool, broken);
        QFETCH(QString, lastError);
        const TrackerCheckIn t
            = TrackerCheckIn::fromItem(HomeWidgetPreviewItem::fromJson(tracker("t1", *json::parse(meta))));
        QCOMPARE(t.isBroken(), broken);
        QCOMPARE(t.lastError.value_or(QString()), lastError);
        QCOMPARE(t.subtitle, QStringLiteral("Quiet for 9 days"));
    }

    void eachVariantOffersItsThreeAnswers_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("quiet") << QStringLiteral("quiet") << QStringLiteral("This tracker has gone quiet.")
                               << QStringList { QStringLiteral("Yes, expected"),
                                      QStringLiteral("Looks broken — fix it"),
                                      QStringLiteral("Pause this tracker") };
        QTest::newRow("broken") << QStringLiteral("broken") << QStringLiteral("This one looks broken.")
                                << QStringList { QStringLiteral("Looks broken — fix it"),
                                       QStringLiteral("Pause this tracker"),
                                       QStringLiteral("Dismiss for now") };
    }
    void eachVariantOffersItsThreeAnswers()
    {
        QFETCH(QString, severity);
        QFETCH(QString, heading);
        QFETCH(QStringList, buttons);
        TrackingHealthSheet sheet(checkIn(severity.toStdString()), *_api);
        QCOMPARE(sheet.headingText(), heading);
        QCOMPARE((QStringList { sheet.primaryButton()->text(), sheet.secondButton()->text(),
                     sheet.thirdButton()->text() }),
            buttons);
    }

    void theLastErrorBoxShowsOnlyForAnErrorWithText()
    {
        TrackingHealthSheet blank(checkIn("broken", QStringLiteral("   ")), *_api);
        QVERIFY(!blank.lastErrorLabel());
        TrackingHealthSheet shown(checkIn("broken", QStringLiteral("HTTP 403 from source")), *_api);
        QVERIFY(shown.lastErrorLabel());
        QCOMPARE(shown.lastErrorLabel()->text(), QStringLiteral("Last error: HTTP 403 from source"));
    }

    void acknowledgingClosesAtOnceAndSendsNothing()
    {
        TrackingHealthSheet sheet(checkIn("quiet"), *_api);
        QSignalSpy closed(&sheet, &TrackingHealthSheet::closeRequested);
        Q_EMIT sheet.primaryButton()->activated();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(
            closed.first().first().value<TrackingHealthDecision>(), TrackingHealthDecision::acknowledged);
        QVERIFY(fakeSettle());
        QVERIFY(_f->net.api.requests().isEmpty());
    }

    void pausingSendsThePausedStatusOnceAndClosesWhenTheServerAgrees()
    {
        _f->net.api.onReply(
            "PATCH", "/bios/input-streams/:id", FakeReply::json(200, Json::object()).after(60));
        TrackingHealthSheet sheet(checkIn("quiet"), *_api);
        QSignalSpy closed(&sheet, &TrackingHealthSheet::closeRequested);
        sheet.pause();
        QVERIFY(sheet.isBusy());
        QVERIFY(!sheet.primaryButton()->isEnabled());
        sheet.pause(); // ignored while the first call runs
        sheet.acknowledge(); // so is every other answer
        QVERIFY(closed.wait(3000));
        QCOMPARE(closed.first().first().value<TrackingHealthDecision>(), TrackingHealthDecision::paused);
        const QList<FakeRequest> sent = _f->net.api.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawPath, QStringLiteral("/bios/input-streams/stream%2F7"));
        QVERIFY(sent.first().json() == (Json { { "status", "PAUSED" } }));
    }

    void aFailedCallKeepsTheSheetOpenWithItsOwnText_data()
    {
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QString>("text");
        QTest::newRow("pause") << true << TrackingHealthSheet::pauseFailedText();
        QTest::newRow("report") << false << TrackingHealthSheet::reportFailedText();
    }
    void aFailedCallKeepsTheSheetOpenWithItsOwnText()
    {
        QFETCH(bool, pause);
        QFETCH(QString, text);
        _f->net.api.onJson("PATCH", "/bios/input-streams/:id", 500, Json { { "message", "down" } });
        _f->net.api.onJson(
            "POST", "/bios/input-streams/:id/report-broken", 500, Json { { "message", "down" } });
        TrackingHealthSheet sheet(checkIn("broken"), *_api);
        QSignalSpy closed(&sheet, &TrackingHealthSheet::closeRequested);
        if (pause)
            sheet.pause();
        else
            sheet.reportBroken();
        QVERIFY(fakeWaitFor([&] { return !sheet.isBusy(); }));
        QCOMPARE(sheet.errorText(), text);
        QCOMPARE(closed.count(), 0);
        QVERIFY(sheet.primaryButton()->isEnabled() && sheet.thirdButton()->isEnabled());

        // The next attempt clears the error and can succeed.
        _f->net.api.onJson("POST", "/bios/input-streams/:id/report-broken", 200, Json::object());
        sheet.reportBroken();
        QVERIFY(sheet.errorText().isEmpty());
        QVERIFY(closed.wait(3000));
        QCOMPARE(
            closed.first().first().value<TrackingHealthDecision>(), TrackingHealthDecision::reportedBroken);
        QCOMPARE(_f->net.api.lastRequest().rawPath,
            QStringLiteral("/bios/input-streams/stream%2F7/report-broken"));
    }
};

QTEST_MAIN(TstTrackingHealth)
#include "tst_tracking_health.moc"
