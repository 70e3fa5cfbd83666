#include "fake_wait.h"
#include "features/dashboard/dashboard_links.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/layout_tile_view.h"
#include "features/dashboard/refresh_pulse.h"
#include "features/dashboard/tile_charts.h"
#include "features/dashboard/widget_tile.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

HomeWidget tileWith(Json metadata, QString id = QStringLiteral("tasks"))
{
    HomeWidget widget;
    widget.id = std::move(id);
    widget.title = QStringLiteral("Tasks");
    widget.metadata = std::move(metadata);
    return widget;
}

Json items(int count, bool repeatFirst = false)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json { { "id", "i" + std::to_string(repeatFirst && i == 1 ? 0 : i) },
            { "title", "Row " + std::to_string(i) } });
    return list;
}

} // namespace

class TstDashboardTiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyChoiceFollowsSizeAndContent()
    {
        const HomeWidget rows = tileWith(Json { { "previewItems", items(2) } });
        const HomeWidget queue
            = tileWith(Json { { "actionQueue", Json { { "synthesisOnEmpty", "All clear" } } } });
        const HomeWidget empty = tileWith(Json::object());
        // Rows alone never make a small tile rich; an action queue does.
        QVERIFY(!widget_tile::chooseBody(rows, WidgetTileSize::small, {}).rich);
        QCOMPARE(widget_tile::chooseBody(rows, WidgetTileSize::medium, {}),
            (WidgetTileBodyChoice { true, 3, true }));
        QCOMPARE(widget_tile::chooseBody(rows, WidgetTileSize::large, {}),
            (WidgetTileBodyChoice { true, 7, true }));
        QCOMPARE(widget_tile::chooseBody(queue, WidgetTileSize::small, {}),
            (WidgetTileBodyChoice { true, 3, false }));
        QVERIFY(!widget_tile::chooseBody(empty, WidgetTileSize::large, {}).rich);
        QCOMPARE(widget_tile::chooseBody(rows, WidgetTileSize::medium, 50).itemCap, 50);
        // A donut with a series still counts as rich though it draws no chart.
        const HomeWidget donut
            = tileWith(Json { { "previewVisual", Json { { "kind", "donut" }, { "series", { 1, 2 } } } } });
        QVERIFY(widget_tile::chooseBody(donut, WidgetTileSize::medium, {}).rich);
    }

    // Heights told from widths measured before are what the font metrics
    // measure: widths visited out of order, and a second pass over them.
    void wrappedTextHeightMatchesTheFontMetrics()
    {
        const QStringList texts { QString(), QStringLiteral("Orders"),
            QStringLiteral("Orders are up this week, with two suppliers late on their deliveries"),
            QStringLiteral("First line\nsecond line that goes on for a while"),
            QStringLiteral("Averyveryverylongwordwithoutanyplacetobreakitatall and more"),
            QStringLiteral("  Spaced   out   words  ") };
        QList<QFont> fonts;
        for (const int px : { 13, 14, 16 }) {
            QFont font(AppTheme::fontFamily());
            font.setPixelSize(px);
            fonts << font;
        }
        QFont bold = fonts.last();
        bold.setWeight(QFont::DemiBold);
        fonts << bold;
        for (int pass = 0; pass < 2; ++pass) {
            for (const QFont& font : std::as_const(fonts)) {
                for (const QString& text : texts) {
                    for (int k = 0; k < 101; ++k) {
                        const double width = ((k * 37) % 101) * 7.0 + 0.5 * (k % 2);
                        const double expected
                            = QFontMetricsF(font)
                                  .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text)
                                  .height();
                        const double got = widget_tile::wrappedTextHeight(font, text, width);
                        if (!qFuzzyCompare(1 + got, 1 + expected))
                            QFAIL(qPrintable(QStringLiteral("%1 px, width %2, \"%3\": %4, expected %5")
                                                 .arg(font.pixelSize())
                                                 .arg(width)
                                                 .arg(text)
                                                 .arg(got)
                                                 .arg(expected)));
                    }
                }
            }
        }
    }

    // A tile laid out again at another width is the tile laid out afresh
    // there: the same height, controls and painted pixels.
    void layoutAtANewWidthIsAFreshLayout_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<int>("size");
        QTest::newRow("rows and analysis") << QByteArray(
            R"({"previewItems":[{"id":"a","title":"Follow up","subtitle":"Due"},{"id":"b","title":"Call"}],"previewRemainder":4,"analysis":{"headline":"Orders are up this week, two suppliers are late","bullets":["Two suppliers are late on their deliveries","Refunds are down"]}})")
                                           << int(WidgetTileSize::large);
        QTest::newRow("queue") << QByteArray(
            R"({"previewItems":[{"id":"a","title":"A"}],"actionQueue":{"items":[{"id":"p1","title":"Reply to Dana"}],"synthesisOnEmpty":"Nothing is waiting for you right now"}})")
                               << int(WidgetTileSize::medium);
        QTest::newRow("stream and suggestions") << QByteArray(
            R"({"previewVisual":{"kind":"stream","embedUrl":"https:\/\/example.com\/e"},"suggestedActions":[{"label":"Plan the week"}]})")
                                                << int(WidgetTileSize::large);
        QTest::newRow("small") << QByteArray("{}") << int(WidgetTileSize::small);
    }
    void layoutAtANewWidthIsAFreshLayout()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(int, size);
        WidgetTileInputs inputs { tileWith(*json::parse(metadata)) };
        inputs.size = WidgetTileSize(size);
        inputs.set(TileFlag::canRefresh);
        inputs.set(TileFlag::canDismiss);
        QWidget context;
        WidgetTileLayout moved(inputs, 620, &context);
        for (const int width : { 300, 212, 460, 300 }) {
            moved.setWidth(width, &context);
            const WidgetTileLayout fresh(inputs, width, &context);
            QCOMPARE(moved.width(), width);
            QCOMPARE(moved.height(), fresh.height());
            QCOMPARE(moved.moreButtonRect(), fresh.moreButtonRect());
            QCOMPARE(moved.shownRows().size(), fresh.shownRows().size());
            auto painted = [&](const WidgetTileLayout& layout) {
                QImage image(width, fresh.height(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                layout.paint(painter, &context, {});
                painter.end();
                return image;
            };
            QVERIFY(painted(moved) == painted(fresh));
        }
    }

    void rowsDropRepeatsAndCountTheHidden()
    {
        Json metadata { { "previewItems", items(10) }, { "previewRemainder", 5 } };
        const widget_tile::Rows rows = widget_tile::rows(tileWith(metadata), 3);
        QCOMPARE(rows.shown.size(), 3);
        QCOMPARE(rows.hidden, 12);
        // A repeated id is neither shown nor counted.
        const widget_tile::Rows repeated
            = widget_tile::rows(tileWith(Json { { "previewItems", items(4, true) } }), 3);
        QCOMPARE(repeated.shown.size(), 3);
        QCOMPARE(repeated.hidden, 0);
        QCOMPARE(repeated.shown.at(1).id, QStringLiteral("i2"));
    }

    void smallBodySaysNothingToReport()
    {
        HomeWidget widget = tileWith(Json::object());
        const WidgetTileLayout layout(WidgetTileInputs { widget }, 300, nullptr);
        QVERIFY(!layout.body().rich);
        QImage image(300, layout.height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.paint(painter, nullptr, {});
        QVERIFY(layout.moreButtonRect().isEmpty()); // no callbacks, no menu
    }

    void statGridAndStagesFollowTheirRules()
    {
        QCOMPARE(widget_tile::statGridRows(1), QList<int>({ 1 }));
        QCOMPARE(widget_tile::statGridRows(3), QList<int>({ 2, 1 }));
        QCOMPARE(widget_tile::statGridRows(5), QList<int>({ 2, 2 }));
        const HomeWidget widget = tileWith(Json { { "stageBreakdown",
            Json::array({ Json { { "stage", "NEW" }, { "label", "New" }, { "count", 3 } },
                Json { { "stage", "OTHER" }, { "label", "Other" }, { "count", 2.7 } },
                Json { { "stage", "X" }, { "label", "" }, { "count", 4 } },
                Json { { "stage", "Z" }, { "label", "Zero" }, { "count", 0 } },
                Json { { "stage", "WON" }, { "label", "Won" }, { "count", 1 } }, "junk" }) } });
        const QList<StageBreakdownEntry> stages = widget_tile::stageBreakdown(widget);
        QCOMPARE(stages.size(), 3);
        QCOMPARE(stages.at(1).count, 2);
        QWidget context;
        QCOMPARE(widget_tile::stageColour(stages.at(1), 1, &context), AppTheme::txtTertiary(&context));
        QCOMPARE(widget_tile::stageColour(stages.at(2), 2, &context),
            AppTheme::accentAdapted(&context, QColor::fromRgba(0xFFBF7B3F)));
    }

    void menuEntriesFollowTheCallbacksGiven()
    {
        WidgetTileInputs inputs { tileWith(Json::object()) };
        inputs.widget.isDismissible = false;
        inputs.set(TileFlag::canDismiss);
        QVERIFY(widget_tile::menuEntries(inputs).isEmpty());
        QVERIFY(!widget_tile::hasMenu(inputs));
        inputs.widget.isDismissible = true;
        inputs.set(TileFlag::canRefresh);
        inputs.set(TileFlag::canResizeAndPin);
        inputs.set(TileFlag::isSticky);
        QStringList labels;
        for (const TileMenuEntry& e : widget_tile::menuEntries(inputs))
            labels << e.label;
        QCOMPARE(labels,
            QStringList(
                { "Refresh widget", "Unpin from dashboard", "Dismiss for now", "Remove from dashboard" }));
        QVERIFY(widget_tile::menuEntries(inputs).last().destructive);
    }

    // Whatever the tile holds, it offers to press only what the page hosting
    // it can do: an "and N more" footer only when rows are left out and it
    // leads somewhere, a suggestion only when the page follows its route
    // (the server's text is no promise that the page has it).
    void aTileOffersOnlyWhatItsPageCanDo_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<bool>("footerOpens");
        QTest::addColumn<bool>("followsLinks"); // the page follows "/tasks" (and no other)
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QStringList>("suggestions");
        const QByteArray remainder = R"({"previewItems":[{"id":"a","title":"A"}],"previewRemainder":2})";
        const QByteArray cut
            = R"({"previewItems":[{"id":"a","title":"A"},{"id":"b","title":"B"},{"id":"c","title":"C"}]})";
        const QByteArray ideas = R"({"previewItems":[{"id":"a","title":"A"}],"suggestedActions":[
            {"title":"Take a look","route":"/tasks"},{"title":"Elsewhere","route":"/nowhere"},
            {"title":"No route","route":" "}]})";
        const QByteArray queued = R"({"previewItems":[{"id":"a","title":"A"}],
            "suggestedActions":[{"title":"Take a look","route":"/tasks"}],
            "actionQueue":{"items":[{"id":"p1","title":"Reply to Dana"}]}})";
        const QStringList none;
        QTest::newRow("remainder, footer leads") << remainder << 3 << true << false << true << none;
        QTest::newRow("remainder, footer leads nowhere") << remainder << 3 << false << false << false << none;
        QTest::newRow("rows cut, footer leads") << cut << 2 << true << false << true << none;
        QTest::newRow("rows cut, footer leads nowhere") << cut << 2 << false << false << false << none;
        QTest::newRow("every row shown") << cut << 3 << true << false << false << none;
        QTest::newRow("suggestions, page follows /tasks")
            << ideas << 3 << true << true << false << QStringList { "Take a look" };
        QTest::newRow("suggestions, page follows no link") << ideas << 3 << true << false << false << none;
        QTest::newRow("a queue instead of suggestions") << queued << 3 << true << true << false << none;
    }
    void aTileOffersOnlyWhatItsPageCanDo()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(int, maxItems);
        QFETCH(bool, footerOpens);
        QFETCH(bool, followsLinks);
        QFETCH(bool, footer);
        QFETCH(QStringList, suggestions);
        WidgetTileInputs inputs { tileWith(*json::parse(metadata)) };
        inputs.size = WidgetTileSize::large;
        inputs.maxItems = maxItems;
        inputs.set(TileFlag::footerOpens, footerOpens);
        if (followsLinks)
            inputs.followsLink = [](const QString& route) { return route == u"/tasks"; };
        QWidget context;
        const WidgetTileLayout layout(inputs, 420, &context);
        QStringList shown;
        for (const SuggestedAction& action : layout.suggestions())
            shown << action.title;
        QCOMPARE(shown, suggestions);
        bool footerPlace = false;
        int suggestionPlaces = 0;
        for (const WidgetTileFocusTarget& target : layout.focusTargets()) {
            footerPlace |= target.hit.kind == WidgetTileHit::Kind::footer;
            suggestionPlaces += target.hit.kind == WidgetTileHit::Kind::suggestion;
        }
        QCOMPARE(footerPlace, footer);
        QCOMPARE(suggestionPlaces, int(suggestions.size()));
        // Nothing else on the tile is drawn where a footer would be.
        bool footerHit = false;
        for (int y = 0; y < layout.height(); ++y)
            footerHit |= layout.hitTest(QPointF(layout.width() / 2.0, y)).kind == WidgetTileHit::Kind::footer;
        QCOMPARE(footerHit, footer);

        // A tile standing alone on a page offers the same places, and a click
        // on a suggestion says which one.
        LayoutTileView view(inputs);
        view.resize(420, view.heightForWidth(420));
        QSignalSpy said(&view, &LayoutTileView::suggestionActivated);
        QList<WidgetTileHit::Kind> kinds;
        for (const WidgetTileFocusTarget& target : view.places())
            kinds << target.hit.kind;
        QCOMPARE(kinds.contains(WidgetTileHit::Kind::footer), footer);
        QCOMPARE(int(kinds.count(WidgetTileHit::Kind::suggestion)), int(suggestions.size()));
        for (const WidgetTileFocusTarget& target : view.places()) {
            if (target.hit.kind == WidgetTileHit::Kind::suggestion)
                QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, target.rect.center().toPoint());
        }
        QCOMPARE(int(said.size()), int(suggestions.size()));
    }

    void sparklineRange_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("flat small") << QList<double> { 5, 5 } << 4.0 << 6.0;
        QTest::newRow("flat large") << QList<double> { 100, 100 } << 95.0 << 105.0;
        QTest::newRow("spread") << QList<double> { 0, 10 } << -1.0 << 11.0;
    }
    void sparklineRange()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, min);
        QFETCH(double, max);
        QCOMPARE(tile_charts::miniChartRange(values), (tile_charts::Range { min, max }));
    }

    void trendIndexesAtFirstPositiveValueAndZeroAsHundred()
    {
        const QList<tile_charts::NormalizedSeries> out = tile_charts::normalizeTrend(
            { { QStringLiteral("Twitter"), { 0, 0, 50, 100 } }, { QStringLiteral("empty"), { 0, 0 } } });
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().indexed, QList<double>({ 100, 100, 100, 200 }));
        QCOMPARE(out.first().label, QStringLiteral("X"));
        QCOMPARE(out.first().raw, QList<double>({ 0, 0, 50, 100 }));
        QCOMPARE(tile_charts::platformColour(QStringLiteral("mastodon")), QColor::fromRgba(0xFF0078D4));
        QCOMPARE(tile_charts::trendLabelStride(12), 2);
        QCOMPARE(tile_charts::trendLabelStride(4), 1);
        QCOMPARE(tile_charts::formatNumber(1500), QStringLiteral("1.5K"));
        QCOMPARE(tile_charts::formatNumber(2000000), QStringLiteral("2.0M"));
        QCOMPARE(tile_charts::formatNumber(999), QStringLiteral("999"));
        QCOMPARE(tile_charts::formatNumber(-5000), QStringLiteral("-5000"));
    }

    void trendTooltipsNameEachSeriesWithItsOwnValue_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 0 << QStringLiteral("Mon\nX: 1.5K\nLinkedIn: 999");
        QTest::newRow("large values") << 1 << QStringLiteral("Tue\nX: 2.0M\nLinkedIn: 0");
        QTest::newRow("past the labels") << 2 << QStringLiteral("\nX: 12\nLinkedIn: 0");
    }
    void trendTooltipsNameEachSeriesWithItsOwnValue()
    {
        QFETCH(int, x);
        QFETCH(QString, text);
        // The raw values are shown, not the indexed ones; a series with no
        // point at x reads 0.
        const QList<HomeWidgetMultiSeries> series { { QStringLiteral("Twitter"), { 1500, 2000000, 12 } },
            { QStringLiteral("linkedin"), { 999 } } };
        QCOMPARE(tile_charts::trendTooltip(tile_charts::normalizeTrend(series),
                     { QStringLiteral("Mon"), QStringLiteral("Tue") }, x),
            text);
    }

    void theTrendPositionUnderThePointerIsTheNearestOne()
    {
        const QRectF rect(0, 0, 436, 144); // a plot of 400 px after the 36 px axis
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 36), 0);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 36 + 149), 1);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 36 + 151), 2);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 436), 4);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 10), -1);
        QCOMPARE(tile_charts::trendIndexAt(rect, 1, 200), -1);
        // At 1.5 the axis is 54 px wide: a plot of 382 px, the middle position at 54 + 191.
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 54, 1.5), 0);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 54 + 191, 1.5), 2);
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 40, 1.5), 0); // within the 15 px beside the plot
        QCOMPARE(tile_charts::trendIndexAt(rect, 5, 38, 1.5), -1);
    }

    void relativeTimesCountWholeUnitsBothWays_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just now") << qint64(-59) << QStringLiteral("just now");
        QTest::newRow("90 s ago") << qint64(-90) << QStringLiteral("1m ago");
        QTest::newRow("3 h ago") << qint64(-3 * 3600 - 5) << QStringLiteral("3h ago");
        QTest::newRow("45 d ago") << qint64(-45 * 86400) << QStringLiteral("1mo ago");
        QTest::newRow("now") << qint64(0) << QStringLiteral("now");
        QTest::newRow("in 2 h") << qint64(2 * 3600) << QStringLiteral("in 2h");
        QTest::newRow("in 29 d") << qint64(29 * 86400) << QStringLiteral("in 29d");
        QTest::newRow("in 2 mo") << qint64(61 * 86400) << QStringLiteral("in 2mo");
    }
    void relativeTimesCountWholeUnitsBothWays()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-07T12:00:00Z"), Qt::ISODate);
        QCOMPARE(widget_tile::relativeTime(now.addSecs(seconds), now), text);
    }

    void trailingChipsShowTimesRelativeAndOtherValuesAsText_data()
    {
        QTest::addColumn<QByteArray>("trailing");
        QTest::addColumn<QString>("text");
        QTest::newRow("time") << QByteArray(R"({"kind": "time", "value": "2026-03-07T10:00:00Z"})")
                              << QStringLiteral("2h ago");
        QTest::newRow("unparsable time")
            << QByteArray(R"({"kind": "time", "value": "tomorrow"})") << QStringLiteral("tomorrow");
        QTest::newRow("count") << QByteArray(R"({"kind": "count", "value": 12})") << QStringLiteral("12");
        QTest::newRow("delta without value") << QByteArray(R"({"kind": "delta"})") << QString();
        QTest::newRow("unknown kind is a badge")
            << QByteArray(R"({"kind": "sparkle", "value": "New"})") << QStringLiteral("New");
    }
    void trailingChipsShowTimesRelativeAndOtherValuesAsText()
    {
        QFETCH(QByteArray, trailing);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-07T12:00:00Z"), Qt::ISODate);
        QCOMPARE(
            widget_tile::formatTrailing(PreviewItemTrailing::fromJson(*json::parse(trailing)), now), text);
    }

    void rowsLeadWithTheFirstMarkThatApplies_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        using K = widget_tile::RowLeading::Kind;
        QTest::newRow("marker beats audio") << QByteArray(
            R"({"id":"a","title":"t","marker":{"tone":"critical"},"meta":{"audioPlayable":true}})")
                                            << true << int(K::dot) << QStringLiteral("critical");
        QTest::newRow("audio") << QByteArray(R"({"id":"a","title":"t","meta":{"audioPlayable":true}})")
                               << true << int(K::audio) << QString();
        QTest::newRow("audio without a state falls through")
            << QByteArray(R"({"id":"a","title":"t","meta":{"audioPlayable":true}})") << false << int(K::dot)
            << QStringLiteral("neutral");
        QTest::newRow("content type")
            << QByteArray(R"({"id":"a","title":"t","meta":{"contentType":"tweet"}})") << false
            << int(K::sourceIcon) << QStringLiteral("assets/icons/x.svg");
        QTest::newRow("content type is case-sensitive")
            << QByteArray(R"({"id":"a","title":"t","meta":{"contentType":"Tweet"}})") << false << int(K::dot)
            << QStringLiteral("neutral");
        QTest::newRow("platform in lower case")
            << QByteArray(R"({"id":"a","title":"t","meta":{"platform":"linkedin"}})") << false
            << int(K::sourceIcon) << QStringLiteral("assets/icons/linkedin.svg");
        QTest::newRow("meeting date")
            << QByteArray(R"({"id":"a","title":"t","meta":{"eventType":"meeting"},)"
                          R"("trailing":{"kind":"time","value":"2025-03-07T09:00:00"}})")
            << false << int(K::dateChip) << QStringLiteral("MAR 7 D97548");
        QTest::newRow("other event, zoned")
            << QByteArray(R"({"id":"a","title":"t","meta":{"eventType":"party"},)"
                          R"("trailing":{"kind":"time","value":"2025-12-31T23:30:00-02:00"}})")
            << false << int(K::dateChip) << QStringLiteral("JAN 1 8B7BB8");
        QTest::newRow("unparsable date") << QByteArray(
            R"({"id":"a","title":"t","meta":{"eventType":"meeting"},"trailing":{"kind":"time","value":"tomorrow"}})")
                                         << false << int(K::dot) << QStringLiteral("neutral");
        QTest::newRow("file badge") << QByteArray(
            R"({"id":"a","title":"Q3 report.xlsx","meta":{"processed":false}})")
                                    << false << int(K::fileBadge) << QStringLiteral("XLSX");
        QTest::newRow("no extension")
            << QByteArray(R"({"id":"a","title":"notes.","meta":{"processed":true}})") << false << int(K::dot)
            << QStringLiteral("neutral");
        QTest::newRow("long extension")
            << QByteArray(R"({"id":"a","title":"archive.backup","meta":{"processed":true}})") << false
            << int(K::dot) << QStringLiteral("neutral");
        QTest::newRow("urgent") << QByteArray(R"({"id":"a","title":"t","meta":{"priority":"urgent"}})")
                                << false << int(K::dot) << QStringLiteral("critical");
        QTest::newRow("trailing tone")
            << QByteArray(R"({"id":"a","title":"t","trailing":{"tone":"success"}})") << false << int(K::dot)
            << QStringLiteral("success");
    }
    void rowsLeadWithTheFirstMarkThatApplies()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, audio);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        const widget_tile::RowLeading leading
            = widget_tile::resolveLeading(HomeWidgetPreviewItem::fromJson(*json::parse(item)), audio);
        QCOMPARE(int(leading.kind), kind);
        switch (leading.kind) {
        case widget_tile::RowLeading::Kind::dot:
            QCOMPARE(toWire(leading.tone), detail);
            break;
        case widget_tile::RowLeading::Kind::sourceIcon:
            QCOMPARE(leading.asset, detail);
            break;
        case widget_tile::RowLeading::Kind::dateChip:
            QCOMPARE(leading.month + u' ' + QString::number(leading.day) + u' '
                    + QString::number(leading.chipAccent & 0xFFFFFF, 16).toUpper(),
                detail);
            break;
        case widget_tile::RowLeading::Kind::fileBadge:
            QCOMPARE(leading.extension, detail);
            break;
        case widget_tile::RowLeading::Kind::audio:
            break;
        }
    }

    void theRefreshVeilSwingsBetweenItsBoundsEvery900Ms_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("veil");
        QTest::newRow("start") << 0 << 0.04;
        QTest::newRow("half way up") << 450 << 0.08;
        QTest::newRow("top") << 900 << 0.12;
        QTest::newRow("half way down") << 1350 << 0.08;
        QTest::newRow("next cycle") << 1800 << 0.04;
    }
    void theRefreshVeilSwingsBetweenItsBoundsEvery900Ms()
    {
        QFETCH(int, ms);
        QFETCH(double, veil);
        QVERIFY(qAbs(RefreshPulse::veilAt(ms) - veil) < 1e-9);
    }

    void barSegmentsAndTooltip()
    {
        QCOMPARE(tile_charts::barSegments({ 3, 0, 1 }),
            (QList<tile_charts::BarSegment> { { 750, 0 }, { 250, 2 } }));
        QCOMPARE(tile_charts::barHeight(0.001, 150), 2.0);
        QCOMPARE(tile_charts::barHeight(0, 150), 0.0);
        QCOMPARE(tile_charts::barHeight(2, 150), 150.0);
        QCOMPARE(tile_charts::barTooltip(
                     QStringLiteral("Mon"), QStringLiteral("4"), { 3, 0, 1 }, { "A", "B", "C" }),
            QStringLiteral("Mon — 4\nA: 3.00\nC: 1.00"));
        QCOMPARE(tile_charts::barTooltip(QStringLiteral("Mon"), QStringLiteral("4"), { 4 }, { "Only" }),
            QStringLiteral("Mon — 4"));
        const auto columns = tile_charts::barColumns({ "a", "b" }, { 2, 8 }, {}, std::nullopt);
        QCOMPARE(columns.at(0).fraction, 0.25);
        QCOMPARE(columns.at(1).valueText, QStringLiteral("8"));
    }

    void serverLinksStayInBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("location");
        using K = DashboardLinkTarget::Kind;
        QTest::newRow("page") << "/tasks/7" << int(K::inApp) << "/tasks/7";
        QTest::newRow("unmatched") << "/nowhere" << int(K::none) << "";
        QTest::newRow("acting page") << "/delete-account" << int(K::none) << "";
        QTest::newRow("onboarding") << "/onboarding/walker" << int(K::none) << "";
        QTest::newRow("prompt to send") << "/conversation/new?query=hi" << int(K::none) << "";
        QTest::newRow("conversation") << "/conversation/c1" << int(K::inApp) << "/conversation/c1";
        QTest::newRow("protocol relative") << "//evil.example/x" << int(K::none) << "";
        QTest::newRow("https") << "https://example.com/a" << int(K::external) << "";
        QTest::newRow("http") << "http://example.com/a" << int(K::none) << "";
        QTest::newRow("file") << "file:///etc/passwd" << int(K::none) << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << int(K::none) << "";
        QTest::newRow("custom scheme") << "vesk://tasks" << int(K::none) << "";
        QTest::newRow("blank") << "  " << int(K::none) << "";
    }
    void serverLinksStayInBounds()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, location);
        const dashboard_links::RouteMatcher matcher = [](const QString& l) -> std::optional<QString> {
            const QString path = l.section(u'?', 0, 0);
            if (path.startsWith(u"/tasks/"))
                return QStringLiteral("/tasks/:id");
            if (path.startsWith(u"/conversation/"))
                return QStringLiteral("/conversation/:id");
            if (path == u"/delete-account" || path == u"/onboarding/walker")
                return path;
            return std::nullopt;
        };
        const DashboardLinkTarget target = dashboard_links::resolve(text, matcher);
        QCOMPARE(int(target.kind), kind);
        QCOMPARE(target.location, location);
    }

    void iconTextsResolveOnlyToBundledSvgs()
    {
        QCOMPARE(dashboard_links::resolveIconAsset(QStringLiteral("svg:x")),
            QStringLiteral(":/assets/icons/x.svg"));
        QCOMPARE(dashboard_links::resolveIconAsset(QStringLiteral("assets/icons/apple.svg")),
            QStringLiteral(":/assets/icons/apple.svg"));
        for (const char* bad : { "svg:../../etc/passwd", "svg:/etc/passwd", "svg:missing", "/tmp/x.svg",
                 "svg:X", "assets/icons/../x.svg", "file:///x.svg", "svg:" })
            QVERIFY2(!dashboard_links::resolveIconAsset(QString::fromLatin1(bad)), bad);
    }

    void aTileDraggedByItsGripLandsOnAnotherNeverOnItself()
    {
        DashboardTileGrid grid;
        grid.resize(1000, 900);
        grid.show();
        QList<WidgetTileInputs> tiles;
        for (int i = 0; i < 3; ++i) {
            WidgetTileInputs inputs;
            inputs.widget = tileWith(Json { { "previewItems", items(2) } }, QStringLiteral("t%1").arg(i));
            inputs.size = WidgetTileSize::medium;
            inputs.set(TileFlag::hasDragHandle);
            tiles << inputs;
        }
        grid.setTiles(tiles);
        QSignalSpy moved(&grid, &DashboardTileGrid::tileMoved);
        const QRectF grip = grid.tileLayout(0).dragHandleRect().translated(grid.tileRect(0).topLeft());
        QVERIFY(!grip.isEmpty());
        const auto moveTo = [&grid](QPoint at) {
            QMouseEvent move(
                QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(grid.viewport(), &move);
        };
        // Over its own place: no target, and a drop there moves nothing.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grip.center().toPoint());
        moveTo(grip.center().toPoint() + QPoint(30, 40));
        QCOMPARE(grid.dropTarget(), -1);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grip.center().toPoint() + QPoint(30, 40));
        QCOMPARE(moved.count(), 0);
        // Onto the third tile.
        const QPoint third = grid.tileRect(2).center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grip.center().toPoint());
        moveTo(third);
        QCOMPARE(grid.dropTarget(), 2);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first(), (QVariantList { 0, 2 }));
        QCOMPARE(grid.dropTarget(), -1);
        // Without a grip a press there is just the tile.
        tiles[0].set(TileFlag::hasDragHandle, false);
        grid.setTiles(tiles);
        QVERIFY(grid.tileLayout(0).dragHandleRect().isEmpty());
    }

    // The grid is one Tab stop (its tiles' menu buttons are none of their
    // own): the arrows walk each tile and its rows, then the next tile,
    // Enter or Space does what a click on the place does, the kit's ring
    // marks the place, and new tiles keep it on its tile.
    void theKeyboardWalksTheTilesAndTheirRows()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* grid = new DashboardTileGrid;
        auto* after = new QLineEdit;
        column->addWidget(before);
        column->addWidget(grid, 1);
        column->addWidget(after);
        QList<WidgetTileInputs> tiles;
        for (int i = 0; i < 3; ++i) {
            WidgetTileInputs inputs { tileWith(
                Json { { "previewItems", items(2) } }, QStringLiteral("t%1").arg(i)) };
            inputs.size = WidgetTileSize::medium;
            inputs.set(TileFlag::canRefresh); // gives the tile its menu
            tiles << inputs;
        }
        window.resize(1000, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setTiles(tiles);
        QVERIFY(grid->liveChildCount() > 0); // the menu buttons are there
        QSignalSpy tileSpy(grid, &DashboardTileGrid::tileActivated);
        QSignalSpy rowSpy(grid, &DashboardTileGrid::rowActivated);
        QSignalSpy menuSpy(grid, &DashboardTileGrid::menuRequested);
        const auto ringShown = [grid] {
            KitPaint::forgetLastFocusRingWidget();
            grid->viewport()->repaint();
            return KitPaint::lastFocusRingWidget() == grid;
        };

        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(ringShown());
        QCOMPARE(grid->focusRect(), grid->tileRect(0));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(tileSpy.count(), 1);
        QCOMPARE(tileSpy.last().at(0).toInt(), 0);

        // Down: the tile's menu button, then its rows.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(menuSpy.count(), 1);
        QCOMPARE(menuSpy.last().at(0).toInt(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(rowSpy.count(), 1);
        QCOMPARE(rowSpy.last(), (QVariantList { 0, 1 }));
        QVERIFY(ringShown());
        const QRect row = grid->focusRect();
        QVERIFY(grid->tileRect(0).contains(row) && row.height() < grid->tileRect(0).height() / 2);
        // A click there does the same.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(rowSpy.last(), (QVariantList { 0, 1 }));
        QVERIFY(!grid->showsFocusRing());

        // Past the last row: the next tile; Up goes back into the tile before.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->focusedTile(), 1);
        QVERIFY(grid->showsFocusRing());
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(tileSpy.last().at(0).toInt(), 1);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->focusedTile(), 0);
        QCOMPARE(grid->focusRect(), row);
        // Right, Left, Home and End go from tile to tile.
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(grid->focusedTile(), 2);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->focusedTile(), 1);
        QCOMPARE(grid->focusRect(), grid->tileRect(1));
        QTest::keyClick(grid, Qt::Key_Home);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->focusedTile(), 1);

        // The tiles set anew in another order: the place stays on its tile.
        std::swap(tiles[0], tiles[1]);
        grid->setTiles(tiles);
        QCOMPARE(grid->focusedTile(), 0);
        QCOMPARE(grid->focusRect(), grid->tileRect(0));

        // One stop: Tab leaves for the next field, Shift+Tab comes back to the place.
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->focusedTile(), 0);
        QVERIFY(ringShown());
    }

    // A click on the trend chart (or its grip) answers none of the tile's
    // memory captures; a click on a capture does.
    void onlyACaptureOpensACapture()
    {
        DashboardTileGrid grid;
        grid.resize(1000, 900);
        grid.show();
        const Json series = Json::array({ Json { { "label", "Reach" }, { "points", { 1, 2, 3 } } } });
        WidgetTileInputs inputs { tileWith(
            Json { { "previewVisual",
                       Json { { "kind", "multiLine" }, { "multiSeries", series },
                           { "xAxisLabels", { "Mon", "Tue", "Wed" } } } },
                { "pendingMemoryCaptures",
                    Json::array({ Json { { "id", "c0" }, { "title", "Keep this" } },
                        Json { { "id", "c1" }, { "title", "And this" } } }) } }) };
        inputs.size = WidgetTileSize::large;
        inputs.set(TileFlag::hasDragHandle);
        grid.setTiles({ inputs });
        const WidgetTileLayout& layout = grid.tileLayout(0);
        const auto pointOf = [&](WidgetTileHit::Kind kind, int index) -> std::optional<QPoint> {
            for (int y = 0; y < layout.height(); y += 2) {
                for (int x = 0; x < layout.width(); x += 4) {
                    const WidgetTileHit hit = layout.hitTest(QPointF(x, y));
                    if (hit.kind == kind && (index < 0 || hit.index == index))
                        return grid.tileRect(0).topLeft() + QPoint(x, y);
                }
            }
            return std::nullopt;
        };
        QSignalSpy captures(&grid, &DashboardTileGrid::memoryCaptureActivated);
        const std::optional<QPoint> trend = pointOf(WidgetTileHit::Kind::trend, 1);
        const std::optional<QPoint> grip = pointOf(WidgetTileHit::Kind::dragHandle, -1);
        const std::optional<QPoint> capture = pointOf(WidgetTileHit::Kind::memoryCapture, 1);
        QVERIFY(trend && grip && capture);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, *trend);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, *grip);
        QCOMPARE(captures.count(), 0);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, *capture);
        QCOMPARE(captures.count(), 1);
        QCOMPARE(captures.last(), (QVariantList { 0, 1 }));
    }

    void gridReflowsAndKeepsChildrenOnScreenOnly()
    {
        DashboardTileGrid grid;
        QList<WidgetTileInputs> tiles;
        for (int i = 0; i < 40; ++i) {
            WidgetTileInputs inputs { tileWith(Json { { "previewItems", items(3) } }, QString::number(i)) };
            inputs.size = i % 5 == 0 ? WidgetTileSize::large : WidgetTileSize::medium;
            inputs.set(TileFlag::canRefresh);
            tiles << inputs;
        }
        grid.resize(1280, 800);
        grid.show();
        QVERIFY(fakeWaitFor([&] { return grid.viewport()->width() > 1000; }));
        grid.setTiles(tiles);
        QCOMPARE(grid.columns(), DashboardTileGrid::columnsFor(grid.viewport()->width()));
        QVERIFY(grid.columns() >= 3);
        const int visible = int(grid.visibleTiles().size());
        QVERIFY(visible > 0 && visible < 40);
        QCOMPARE(grid.liveChildCount(), visible);
        // No two tiles overlap.
        for (int a = 0; a < 40; ++a)
            for (int b = a + 1; b < 40; ++b)
                QVERIFY(!grid.tileRect(a).intersects(grid.tileRect(b)));
        grid.resize(600, 700);
        QCOMPARE(grid.columns(), 1);
        QCOMPARE(
            grid.tileRect(0).width(), grid.viewport()->width() - 2 * TileStyle::forZoom(1.0)->gridMargin);
        QCOMPARE(grid.liveChildCount(), int(grid.visibleTiles().size()));
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(grid.visibleTiles().contains(39));
        QCOMPARE(grid.liveChildCount(), int(grid.visibleTiles().size()));
    }

    void tilesAndTheirGridFollowTheZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }

    void tilesAndTheirGridFollowTheZoom()
    {
        // The dashboard sits in the zoomed pane: its tiles, their gaps and
        // margins grow with the zoom like the kit's widgets do.
        QFETCH(double, zoom);
        ZoomScope scope;
        scope.resize(1280, 900);
        auto* grid = new DashboardTileGrid(&scope);
        grid->resize(1280, 900);
        scope.show();
        WidgetTileInputs small { tileWith(Json::object(), QStringLiteral("small")) };
        WidgetTileInputs rich { tileWith(Json { { "previewItems", items(3) } }, QStringLiteral("rich")) };
        rich.size = WidgetTileSize::medium;
        grid->setTiles({ small, rich });
        const int richAtOne = grid->tileRect(1).height();
        QCOMPARE(grid->tileRect(0).height(), 78);
        scope.setFactor(zoom);
        QCOMPARE(grid->tileRect(0).height(), int(std::ceil(78 * zoom)));
        QVERIFY(qAbs(grid->tileRect(1).height() - richAtOne * zoom) <= 1);
        QCOMPARE(grid->tileRect(0).left(), qRound(24 * zoom));
        const int columns = grid->columns();
        if (columns > 1)
            QCOMPARE(grid->tileRect(1).left() - grid->tileRect(0).right() - 1, qRound(16 * zoom));
        // Back at 1.0 the tiles are what they were.
        scope.setFactor(1.0);
        QCOMPARE(grid->tileRect(0).height(), 78);
        QCOMPARE(grid->tileRect(1).height(), richAtOne);
    }

    void tileFacesScaleWithTheZoomAndFitTheirLines_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2.0") << 2.0;
    }

    void tileFacesScaleWithTheZoomAndFitTheirLines()
    {
        QFETCH(double, zoom);
        const auto style = TileStyle::forZoom(zoom);
        const auto atOne = TileStyle::forZoom(1.0);
        QCOMPARE(TileStyle::forZoom(zoom), style); // made once per factor
        QCOMPARE(style->padding, 16 * zoom);
        QCOMPARE(style->rowTall, 50 * zoom);
        QCOMPARE(style->gridMargin, qRound(24 * zoom));
        // Each face against the line it is drawn in: scaled from its size at
        // 1.0 and never taller than the line.
        const struct {
            const char* name;
            QFont TileStyle::*face;
            double TileStyle::*line;
        } faces[] = {
            { "small title", &TileStyle::smallTitle, &TileStyle::titleLine },
            { "header title", &TileStyle::headerTitle, &TileStyle::titleLine },
            { "subtitle", &TileStyle::subtitle, &TileStyle::subtitleLine },
            { "legend", &TileStyle::legend, &TileStyle::legendLine },
            { "row subtitle", &TileStyle::rowSubtitle, &TileStyle::subtitleLine },
            { "row title", &TileStyle::rowTitle, &TileStyle::rowShort },
            { "section heading", &TileStyle::sectionHeading, &TileStyle::headingLine },
            { "times", &TileStyle::times, &TileStyle::legendLine },
        };
        for (const auto& f : faces) {
            const QFont& font = (*style).*f.face;
            QVERIFY2(font.pixelSize() == qRound(((*atOne).*f.face).pixelSize() * zoom), f.name);
            QVERIFY2(QFontMetricsF(font).height() <= (*style).*f.line + 1, f.name);
        }
    }

    void aTileLaidOutUnderAZoomScalesItsRowsAndButtons()
    {
        ZoomScope scope;
        scope.setFactor(1.5);
        QWidget inside(&scope);
        WidgetTileInputs inputs { tileWith(Json { { "previewItems", items(2) } }) };
        inputs.size = WidgetTileSize::medium;
        inputs.set(TileFlag::canRefresh);
        const WidgetTileLayout plain(inputs, 400, nullptr);
        const WidgetTileLayout zoomed(inputs, 600, &inside);
        QCOMPARE(zoomed.height(), int(std::ceil(plain.height() * 1.5)));
        QCOMPARE(zoomed.moreButtonRect().size(), plain.moreButtonRect().size() * 1.5);
        // The first row sits where the header's scaled height puts it.
        QCOMPARE(zoomed.hitTest(QPointF(30, (16 + 44 + 8 + 18) * 1.5)),
            (WidgetTileHit { WidgetTileHit::Kind::row, 0 }));
        QCOMPARE(
            plain.hitTest(QPointF(20, 16 + 44 + 8 + 18)), (WidgetTileHit { WidgetTileHit::Kind::row, 0 }));
    }

    void aDetailTileLaysOutAgainWhenTheZoomChanges()
    {
        ZoomScope scope;
        WidgetTileInputs inputs { tileWith(Json { { "previewItems", items(2) } }) };
        inputs.size = WidgetTileSize::medium;
        auto* view = new LayoutTileView(inputs, &scope);
        const int atOne = view->heightForWidth(400);
        scope.setFactor(1.5);
        QCOMPARE(view->heightForWidth(400), int(std::ceil(atOne * 1.5)));
    }
};

QTEST_MAIN(TstDashboardTiles)
#include "tst_dashboard_tiles.moc"
#include "ui/style/tile_style.h"
