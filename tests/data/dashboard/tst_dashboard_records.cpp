#include "base/debug_print.h"
#include "data/dashboard/action_queue.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"
#include "data/dashboard/widget_proposal_shape.h"
#include "test_environment.h"

#include <QTest>

namespace {

HomeWidget tileWith(const Json& metadata)
{
    HomeWidget widget;
    widget.id = QStringLiteral("tasks_overdue");
    widget.metadata = metadata;
    return widget;
}

} // namespace

class TstDashboardRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tileJsonAlwaysHasItsSixteenKeys()
    {
        HomeWidget widget;
        widget.id = QStringLiteral("calendar");
        widget.title = QStringLiteral("Today");
        widget.icon = 57443;
        widget.color = 0xFF0F7B0F;
        widget.iconAsset = QStringLiteral("assets/icons/calendar.svg");
        const Json json = widget.toJson();
        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys << json::toQString(it.key());
        QCOMPARE(keys,
            QStringList({ "id", "type", "priority", "title", "subtitle", "description", "icon", "color",
                "actionLabel", "actionRoute", "action", "isDismissible", "createdAt", "dismissedAt",
                "metadata", "isFresh" }));
        QVERIFY(json["subtitle"].is_null() && json["action"].is_null() && json["dismissedAt"].is_null());
        QCOMPARE(json["color"].get<quint64>(), quint64(0xFF0F7B0F));
        QVERIFY(!json["createdAt"].get<std::string>().ends_with("Z"));
    }

    void drillRoutesNeedNonEmptyTexts_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("route");
        QTest::newRow("both") << QByteArray(
            R"({"drillTarget":{"layoutId":"area.money"},"destination":{"route":"/tasks"}})")
                              << "area.money"
                              << "/tasks";
        QTest::newRow("drill target a text")
            << QByteArray(R"({"drillTarget":"x","destination":{"route":""}})") << ""
            << "";
        QTest::newRow("layout id a number") << QByteArray(R"({"drillTarget":{"layoutId":5}})") << ""
                                            << "";
        QTest::newRow("no metadata") << QByteArray() << ""
                                     << "";
    }
    void drillRoutesNeedNonEmptyTexts()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, layout);
        QFETCH(QString, route);
        HomeWidget widget;
        if (!metadata.isEmpty())
            widget.metadata = *json::parse(metadata);
        QCOMPARE(widget.drillLayoutId().value_or(QString()), layout);
        QCOMPARE(widget.destinationRoute().value_or(QString()), route);
    }

    void metadataCopiesOnlyKnownKeysOfTheRightKind()
    {
        QVERIFY(!buildWidgetMetadata(nullptr));
        const Json onlyBad { { "shapeId", 5 }, { "other", "x" } };
        QVERIFY(!buildWidgetMetadata(&onlyBad));
        const Json source { { "previewRemainder", 2.9 }, { "supportsResync", "true" }, { "areaKey", "money" },
            { "previewItems", Json::array() }, { "weeklyDeltaPct", 3 }, { "secret", 1 } };
        const Json metadata = *buildWidgetMetadata(&source);
        QCOMPARE(metadata.size(), std::size_t(4));
        QVERIFY(!metadata.contains("supportsResync") && !metadata.contains("secret"));
        QCOMPARE(HomeWidgetPreview::previewRemainder(tileWith(metadata)), 2);
        const Json textRemainder { { "previewRemainder", "3" }, { "module", "m" } };
        QCOMPARE(HomeWidgetPreview::previewRemainder(tileWith(*buildWidgetMetadata(&textRemainder))), 0);
    }

    void readersSkipWhatTheyCannotRead()
    {
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        const HomeWidget widget = tileWith(Json { { "previewItems",
            Json::array({ 3, "x", Json { { "id", "a" }, { "title", "A" } }, Json { { "id", "b" } },
                Json { { "id", "c" }, { "title", "C" }, { "trailing", "bad" } } }) } });
        const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(widget);
        setDebugPrint({});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).id, QStringLiteral("a"));
        QCOMPARE(lines.size(), 2); // one line per malformed item, naming the tile
        QVERIFY(lines.at(0).contains(QStringLiteral("tasks_overdue")));
    }

    void supportedSizesAndRenderableContent()
    {
        QCOMPARE(HomeWidgetPreview::supportedSizes(tileWith(Json::object())),
            QList<WidgetTileSize> { WidgetTileSize::small });
        QCOMPARE(HomeWidgetPreview::supportedSizes(
                     tileWith(Json { { "supportedSizes", { "large", "medium", "large" } } })),
            (QList<WidgetTileSize> { WidgetTileSize::large, WidgetTileSize::medium }));
        QCOMPARE(HomeWidgetPreview::supportedSizes(tileWith(Json { { "supportedSizes", { 1, 2 } } })),
            QList<WidgetTileSize> {});
        Json visual { { "kind", "sparkline" }, { "series", { 1, 2.5 } } };
        QVERIFY(!HomeWidgetPreview::hasRenderableContent(tileWith(Json { { "previewVisual", visual } })));
        visual["stats"] = Json::array({ Json { { "label", "x" }, { "value", 0 } } });
        QVERIFY(HomeWidgetPreview::hasRenderableContent(tileWith(Json { { "previewVisual", visual } })));
        QVERIFY(HomeWidgetPreview::hasRenderableContent(
            tileWith(Json { { "actionQueue", { { "items", Json::array({ Json { { "id", "p1" } } }) } } } })));
    }

    void previewRecordsReadAndWriteBack()
    {
        const HomeWidgetPreviewVisual visual = HomeWidgetPreviewVisual::fromJson(Json { { "kind", "circle" },
            { "series", Json::array() }, { "labels", Json::array() }, { "valueLabels", { 12, "t", nullptr } },
            { "stats",
                Json::array({ Json { { "value", 2.50 } }, Json { { "value", 0 } }, Json::object() }) } });
        QCOMPARE(visual.kind, WidgetVisualKind::sparkline);
        QCOMPARE(*visual.valueLabels, QStringList({ "12", "t", "null" }));
        QCOMPARE(visual.stats.at(0).value, QStringLiteral("2.5"));
        QCOMPARE(visual.stats.at(1).value, QStringLiteral("0"));
        QCOMPARE(visual.stats.at(2).value, QString());
        const Json written = visual.toJson();
        QVERIFY(!written.contains("series"));
        QVERIFY(written.contains("labels") && written["labels"].empty());
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, HomeWidgetPreviewVisual::fromJson(Json { { "series", { 1, "x" } } }));

        const auto meter
            = widgetDetailBlockFromJson(Json { { "kind", "meter" }, { "value", 3 }, { "label", "L" } });
        QVERIFY(meter && std::get<MeterDetailBlock>(*meter).value == 3.0);
        QVERIFY(!widgetDetailBlockFromJson(Json { { "kind", "meter" }, { "value", 3 } }));
        QVERIFY(WidgetItemExpansion::fromJson(Json { { "blocks", Json::object() } }).isEmpty());
        const PreviewItemTrailing trailing = PreviewItemTrailing::fromJson(Json { { "kind", "weird" } });
        QVERIFY(
            trailing.toJson() == (Json { { "kind", "badge" }, { "value", nullptr }, { "tone", "neutral" } }));
        const SuggestedAction action = SuggestedAction::fromJson(Json { { "title", "Go" } });
        QCOMPARE(action.actionLabel, QStringLiteral("Open"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, HomeWidgetAnalysis::fromJson(Json { { "source", 5 } }));
        QCOMPARE(HomeWidgetAnalysis::fromJson(Json { { "bullets", { "a", 1, "b" } } }).bullets,
            QStringList({ "a", "b" }));
    }

    void actionQueueReadsTolerantly()
    {
        const ActionQueue queue = ActionQueue::fromJson(*json::parse(QByteArray(R"({
            "items": [5,
                {"id": "p1", "contextStatus": "cold-start", "phase": "later", "primaryAction": "x",
                 "sourceTimestamp": "nope", "missingInfo": "fax", "options": {}, "chosenChannel": "email",
                 "recipientSuggestions": [{}, 1, {}, {}, {}, {}]},
                {"id": "p2", "options": [{"channel": "whatsapp"}, {"channel": "email"}], "chosenChannel": "email",
                 "payload": {"messageMode": "freeform"}}],
            "bulkOperators": [{"count": 2.9, "appliesTo": "most"}]})")));
        QCOMPARE(queue.items.size(), 2);
        const ActionItem& first = queue.items.at(0);
        QCOMPARE(first.contextStatus, ActionItemContextStatus::coldStart);
        QVERIFY(!first.phase && !first.missingInfo && !first.options);
        QCOMPARE(first.primaryAction.label, QStringLiteral("Send"));
        QCOMPARE(first.recipientSuggestions->size(), 3);
        QVERIFY(!first.chosenOption());
        QVERIFY(qAbs(first.sourceTimestamp.secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(first.toJson()["contextStatus"] == "coldStart");
        QCOMPARE(queue.items.at(1).chosenOption()->channel, QStringLiteral("email"));
        QCOMPARE(queue.items.at(1).messageMode(), std::optional<QString>(QStringLiteral("freeform")));
        QCOMPARE(queue.bulkOperators.at(0).count, 2);
        QVERIFY(queue.bulkOperators.at(0).toJson()["appliesTo"] == "sufficient-context");
        ActionItem::Changes clear;
        clear.missingInfo = std::optional<QString>();
        ActionItem withMissing = queue.items.at(1);
        withMissing.missingInfo = QStringLiteral("phone");
        withMissing.draft = QStringLiteral("keep");
        const ActionItem cleared = withMissing.copyWith(clear);
        QVERIFY(!cleared.missingInfo);
        QCOMPARE(cleared.draft, std::optional<QString>(QStringLiteral("keep")));
    }

    void widgetSpecReadsAndWrites()
    {
        const WidgetSpec blank = WidgetSpec::fromJson(
            Json { { "shapeId", "  " }, { "subjectId", 42 }, { "size", "LARGE" }, { "order", 2.7 } });
        QCOMPARE(blank.shapeId, QStringLiteral("generic.subject-pulse"));
        QCOMPARE(blank.subjectId, QStringLiteral("42"));
        QCOMPARE(blank.size, std::optional(WidgetSize::large));
        QCOMPARE(blank.order, std::optional(2));
        const WidgetSpec padded
            = WidgetSpec::fromJson(Json { { "shapeId", " a " }, { "size", "huge" }, { "order", "1" } });
        QCOMPARE(padded.shapeId, QStringLiteral(" a "));
        QVERIFY(!padded.size && !padded.order);
        QVERIFY(padded.toJson()
            == (Json { { "shapeId", " a " }, { "subjectId", "" }, { "synthesisFocus", "" },
                { "actionPolicy", "" } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, WidgetSpec::fromJson(Json { { "shapeId", 3 } }));
        QCOMPARE(blank.copyWith(), blank);
        QCOMPARE(blank.copyWith(std::nullopt, std::nullopt, WidgetSize::small).size,
            std::optional(WidgetSize::small));
        QCOMPARE(
            widgetProposalDispositionFromWire(QStringLiteral("UPDATE")), WidgetProposalDisposition::update);
        QCOMPARE(widgetProposalDispositionFromWire(std::nullopt), WidgetProposalDisposition::create);
    }
};

VESK_TEST_MAIN(TstDashboardRecords)
#include "tst_dashboard_records.moc"
