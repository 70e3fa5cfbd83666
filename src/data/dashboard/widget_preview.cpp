#include "data/dashboard/widget_preview.h"

#include "base/debug_print.h"
#include "data/dashboard/action_queue.h"
#include "data/dashboard/home_widget.h"

#include <array>

namespace previewread {

const Json* valueAt(const Json& object, const char* key)
{
    return json::find(object, key);
}

// An enumeration name: a text, or absent; another kind throws.
std::optional<QString> enumName(const Json& object, const char* key)
{
    return json::Reader(object).optString(key);
}

// The text of any JSON value ("12.0" for a real 12.0, "true" for true).
QString textForm(const Json& value)
{
    return json::printed(value);
}

QList<double> numbers(const Json& list, const char* key)
{
    QList<double> out;
    for (const Json& element : list) {
        if (!element.is_number())
            throw json::TypeError(key, "number", element);
        out << element.get<double>();
    }
    return out;
}

std::optional<QStringList> texts(const Json& object, const char* key)
{
    const Json* list = valueAt(object, key);
    if (!list || !list->is_array())
        return std::nullopt;
    QStringList out;
    for (const Json& element : *list) {
        if (!element.is_string())
            throw json::TypeError(key, "string", element);
        out << json::toQString(element.get<std::string>());
    }
    return out;
}

template<typename T> QList<T> objectsOf(const Json& object, const char* key)
{
    QList<T> out;
    const Json* list = valueAt(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& element : *list) {
        if (element.is_object())
            out << T::fromJson(element);
    }
    return out;
}

template<typename T> Json listJson(const QList<T>& items)
{
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(item.toJson());
    return out;
}

Json textsJson(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(json::toStd(text));
    return out;
}

const std::array<const char*, 25> metadataKeys { "shapeId", "module", "areaKey", "previewItems",
    "previewRemainder", "pendingMemoryCaptures", "pendingMemoryCapturesCount", "trackingHealth",
    "trackingHealthCount", "supportedSizes", "previewVisual", "suggestedActions", "actionQueue", "playbar",
    "analysis", "widgetInstance", "subject", "supportsResync", "drillTarget", "destination", "stageBreakdown",
    "totalImpressionsThisWeek", "totalImpressionsLastWeek", "weeklyDeltaPct", "postActivityPlatforms" };

bool hasKindFor(const char* key, const Json& value)
{
    const QLatin1String name(key);
    static const QStringList textKeys { "shapeId", "module", "areaKey" };
    static const QStringList listKeys { "previewItems", "pendingMemoryCaptures", "trackingHealth",
        "supportedSizes", "suggestedActions", "stageBreakdown", "postActivityPlatforms" };
    static const QStringList numberKeys { "previewRemainder", "pendingMemoryCapturesCount",
        "trackingHealthCount", "totalImpressionsThisWeek", "totalImpressionsLastWeek", "weeklyDeltaPct" };
    if (textKeys.contains(name))
        return value.is_string();
    if (listKeys.contains(name))
        return value.is_array();
    if (numberKeys.contains(name))
        return value.is_number();
    if (name == QLatin1String("supportsResync"))
        return value.is_boolean();
    return value.is_object();
}

const Json* metadataValue(const HomeWidget& widget, const char* key)
{
    if (!widget.metadata || !widget.metadata->is_object())
        return nullptr;
    return json::find(*widget.metadata, key);
}

void logSkipped(const HomeWidget& widget, const char* what, const std::exception& error)
{
    debugPrint(QStringLiteral("[HomeWidgetPreview] ") + widget.id + QStringLiteral(": skipped a malformed ")
        + QLatin1String(what) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

template<typename T> QList<T> tolerantList(const HomeWidget& widget, const char* key)
{
    QList<T> out;
    const Json* list = metadataValue(widget, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        try {
            out << T::fromJson(element);
        } catch (const std::exception& e) {
            logSkipped(widget, key, e);
        }
    }
    return out;
}

template<typename T> std::optional<T> tolerantRecord(const HomeWidget& widget, const char* key)
{
    const Json* value = metadataValue(widget, key);
    if (!value || !value->is_object())
        return std::nullopt;
    try {
        return T::fromJson(*value);
    } catch (const std::exception& e) {
        logSkipped(widget, key, e);
        return std::nullopt;
    }
}

} // namespace previewread

PreviewTone previewToneFromName(const std::optional<QString>& name)
{
    return fromWire<PreviewTone>(name).value_or(PreviewTone::neutral);
}

WidgetTileSize widgetTileSizeFromName(const std::optional<QString>& name)
{
    return fromWire<WidgetTileSize>(name).value_or(WidgetTileSize::small);
}

PreviewItemTrailing PreviewItemTrailing::fromJson(const Json& json)
{
    PreviewItemTrailing trailing;
    const std::optional<QString> kind = previewread::enumName(json, "kind");
    if (kind)
        trailing.kind = fromWire<PreviewTrailingKind>(*kind, trailing.kind);
    if (const Json* value = previewread::valueAt(json, "value"))
        trailing.value = *value;
    trailing.tone = previewToneFromName(previewread::enumName(json, "tone"));
    return trailing;
}

Json PreviewItemTrailing::toJson() const
{
    return Json { { "kind", json::toStd(toWire(kind)) }, { "value", value.value_or(Json()) },
        { "tone", json::toStd(toWire(tone)) } };
}

WidgetItemMarker WidgetItemMarker::fromJson(const Json& json)
{
    return WidgetItemMarker { previewToneFromName(previewread::enumName(json, "tone")) };
}

Json WidgetItemMarker::toJson() const
{
    return Json { { "tone", json::toStd(toWire(tone)) } };
}

namespace {
std::optional<WidgetItemMarker> markerIn(const Json& json)
{
    const Json* value = previewread::valueAt(json, "marker");
    return value && value->is_object() ? std::optional(WidgetItemMarker::fromJson(*value)) : std::nullopt;
}
} // namespace

WidgetDetailRow WidgetDetailRow::fromJson(const Json& json)
{
    const json::Reader read(json);
    WidgetDetailRow row;
    row.icon = read.optString("icon");
    row.marker = markerIn(json);
    row.title = read.string("title");
    row.subtitle = read.optString("subtitle");
    return row;
}

Json WidgetDetailRow::toJson() const
{
    Json out = Json::object();
    if (icon)
        out["icon"] = json::toStd(*icon);
    if (marker)
        out["marker"] = marker->toJson();
    out["title"] = json::toStd(title);
    if (subtitle)
        out["subtitle"] = json::toStd(*subtitle);
    return out;
}

std::optional<WidgetDetailBlock> widgetDetailBlockFromJson(const Json& json)
{
    const json::Reader read(json);
    const std::optional<QString> kind = read.optString("kind");
    if (kind == QLatin1String("text")) {
        const Json* value = previewread::valueAt(json, "value");
        const std::optional<QString> label = read.optString("label");
        if (!value || !value->is_string())
            return std::nullopt;
        return TextDetailBlock { label, json::toQString(value->get<std::string>()) };
    }
    if (kind == QLatin1String("meter")) {
        const PreviewTone tone = previewToneFromName(read.optString("tone"));
        const Json* value = previewread::valueAt(json, "value");
        const Json* label = previewread::valueAt(json, "label");
        if (!value || !value->is_number() || !label || !label->is_string())
            return std::nullopt;
        return MeterDetailBlock { json::toQString(label->get<std::string>()), value->get<double>(), tone };
    }
    if (kind == QLatin1String("rows")) {
        const Json* items = previewread::valueAt(json, "items");
        if (!items || !items->is_array())
            return std::nullopt;
        return RowsDetailBlock { previewread::objectsOf<WidgetDetailRow>(json, "items") };
    }
    return std::nullopt;
}

Json widgetDetailBlockToJson(const WidgetDetailBlock& block)
{
    if (const auto* text = std::get_if<TextDetailBlock>(&block)) {
        Json out { { "kind", "text" } };
        if (text->label)
            out["label"] = json::toStd(*text->label);
        out["value"] = json::toStd(text->value);
        return out;
    }
    if (const auto* meter = std::get_if<MeterDetailBlock>(&block))
        return Json { { "kind", "meter" }, { "label", json::toStd(meter->label) }, { "value", meter->value },
            { "tone", json::toStd(toWire(meter->tone)) } };
    const auto& rows = std::get<RowsDetailBlock>(block);
    return Json { { "kind", "rows" }, { "items", previewread::listJson(rows.items) } };
}

WidgetItemExpansion WidgetItemExpansion::fromJson(const Json& json)
{
    WidgetItemExpansion expansion;
    const Json* blocks = previewread::valueAt(json, "blocks");
    if (!blocks || !blocks->is_array())
        return expansion;
    for (const Json& element : *blocks) {
        if (!element.is_object())
            continue;
        if (auto block = widgetDetailBlockFromJson(element))
            expansion.blocks << *block;
    }
    return expansion;
}

Json WidgetItemExpansion::toJson() const
{
    Json list = Json::array();
    for (const WidgetDetailBlock& block : blocks)
        list.push_back(widgetDetailBlockToJson(block));
    return Json { { "blocks", list } };
}

HomeWidgetPreviewItem HomeWidgetPreviewItem::fromJson(const Json& json)
{
    const json::Reader read(json);
    HomeWidgetPreviewItem item;
    item.id = read.requiredString("id");
    item.title = read.requiredString("title");
    item.subtitle = read.optString("subtitle");
    if (const Json* trailing = previewread::valueAt(json, "trailing")) {
        if (!trailing->is_object())
            throw json::TypeError("trailing", "object", *trailing);
        item.trailing = PreviewItemTrailing::fromJson(*trailing);
    }
    item.marker = markerIn(json);
    item.icon = read.optString("icon");
    item.accent = read.optString("accent");
    item.route = read.optString("route");
    if (const Json* expansion = previewread::valueAt(json, "expansion"); expansion && expansion->is_object())
        item.expansion = WidgetItemExpansion::fromJson(*expansion);
    if (const Json* meta = previewread::valueAt(json, "meta")) {
        if (!meta->is_object())
            throw json::TypeError("meta", "object", *meta);
        item.meta = *meta;
    }
    return item;
}

Json HomeWidgetPreviewItem::toJson() const
{
    Json out { { "id", json::toStd(id) }, { "title", json::toStd(title) } };
    if (subtitle)
        out["subtitle"] = json::toStd(*subtitle);
    if (trailing)
        out["trailing"] = trailing->toJson();
    if (marker)
        out["marker"] = marker->toJson();
    if (icon)
        out["icon"] = json::toStd(*icon);
    if (accent)
        out["accent"] = json::toStd(*accent);
    if (route)
        out["route"] = json::toStd(*route);
    if (expansion)
        out["expansion"] = expansion->toJson();
    if (meta)
        out["meta"] = *meta;
    return out;
}

HomeWidgetMultiSeries HomeWidgetMultiSeries::fromJson(const Json& json)
{
    HomeWidgetMultiSeries series;
    series.label = json::Reader(json).requiredString("label");
    const Json* points = previewread::valueAt(json, "points");
    if (!points || !points->is_array())
        throw json::TypeError("points", "array", points ? *points : Json());
    series.points = previewread::numbers(*points, "points");
    return series;
}

Json HomeWidgetMultiSeries::toJson() const
{
    Json points = Json::array();
    for (double p : this->points)
        points.push_back(p);
    return Json { { "label", json::toStd(label) }, { "points", points } };
}

HomeWidgetStat HomeWidgetStat::fromJson(const Json& json)
{
    const json::Reader read(json);
    HomeWidgetStat stat;
    stat.label = read.string("label");
    if (const Json* value = previewread::valueAt(json, "value"))
        stat.value = previewread::textForm(*value);
    stat.delta = read.optString("delta");
    stat.tone = previewToneFromName(read.optString("tone"));
    return stat;
}

Json HomeWidgetStat::toJson() const
{
    Json out { { "label", json::toStd(label) }, { "value", json::toStd(value) } };
    if (delta)
        out["delta"] = json::toStd(*delta);
    out["tone"] = json::toStd(toWire(tone));
    return out;
}

HomeWidgetStreamOverlayMetric HomeWidgetStreamOverlayMetric::fromJson(const Json& json)
{
    const json::Reader read(json);
    HomeWidgetStreamOverlayMetric metric;
    metric.label = read.string("label");
    if (const Json* value = previewread::valueAt(json, "value"))
        metric.value = previewread::textForm(*value);
    metric.tone = previewToneFromName(read.optString("tone"));
    return metric;
}

Json HomeWidgetStreamOverlayMetric::toJson() const
{
    return Json { { "label", json::toStd(label) }, { "value", json::toStd(value) },
        { "tone", json::toStd(toWire(tone)) } };
}

HomeWidgetPreviewVisual HomeWidgetPreviewVisual::fromJson(const Json& json)
{
    const json::Reader read(json);
    HomeWidgetPreviewVisual visual;
    const std::optional<QString> kind = read.optString("kind");
    if (kind)
        visual.kind = fromWire<WidgetVisualKind>(*kind, visual.kind);
    if (const Json* series = previewread::valueAt(json, "series"); series && series->is_array())
        visual.series = previewread::numbers(*series, "series");
    visual.multiSeries = previewread::objectsOf<HomeWidgetMultiSeries>(json, "multiSeries");
    visual.xAxisLabels = previewread::texts(json, "xAxisLabels");
    visual.labels = previewread::texts(json, "labels");
    if (const Json* valueLabels = previewread::valueAt(json, "valueLabels");
        valueLabels && valueLabels->is_array()) {
        QStringList out;
        for (const Json& element : *valueLabels)
            out << (element.is_null() ? QStringLiteral("null") : previewread::textForm(element));
        visual.valueLabels = out;
    }
    visual.tone = previewToneFromName(read.optString("tone"));
    visual.embedUrl = read.optString("embedUrl");
    visual.posterUrl = read.optString("posterUrl");
    visual.caption = read.optString("caption");
    visual.overlayMetrics = previewread::objectsOf<HomeWidgetStreamOverlayMetric>(json, "overlayMetrics");
    visual.stats = previewread::objectsOf<HomeWidgetStat>(json, "stats");
    return visual;
}

Json HomeWidgetPreviewVisual::toJson() const
{
    Json out { { "kind", json::toStd(toWire(kind)) } };
    if (!series.isEmpty()) {
        Json list = Json::array();
        for (double v : series)
            list.push_back(v);
        out["series"] = list;
    }
    if (!multiSeries.isEmpty())
        out["multiSeries"] = previewread::listJson(multiSeries);
    if (xAxisLabels)
        out["xAxisLabels"] = previewread::textsJson(*xAxisLabels);
    if (labels)
        out["labels"] = previewread::textsJson(*labels);
    if (valueLabels)
        out["valueLabels"] = previewread::textsJson(*valueLabels);
    out["tone"] = json::toStd(toWire(tone));
    if (embedUrl)
        out["embedUrl"] = json::toStd(*embedUrl);
    if (posterUrl)
        out["posterUrl"] = json::toStd(*posterUrl);
    if (caption)
        out["caption"] = json::toStd(*caption);
    if (!overlayMetrics.isEmpty())
        out["overlayMetrics"] = previewread::listJson(overlayMetrics);
    if (!stats.isEmpty())
        out["stats"] = previewread::listJson(stats);
    return out;
}

bool HomeWidgetPreviewVisual::hasRenderableContent() const
{
    switch (kind) {
    case WidgetVisualKind::multiLine:
        return !multiSeries.isEmpty();
    case WidgetVisualKind::stream:
        return embedUrl && !embedUrl->isEmpty();
    case WidgetVisualKind::statGrid:
        return !stats.isEmpty();
    case WidgetVisualKind::sparkline:
    case WidgetVisualKind::donut:
    case WidgetVisualKind::bars:
        break;
    }
    return !series.isEmpty();
}

HomeWidgetAnalysis HomeWidgetAnalysis::fromJson(const Json& json)
{
    const json::Reader read(json);
    HomeWidgetAnalysis analysis;
    analysis.headline = read.optString("headline");
    if (const Json* bullets = previewread::valueAt(json, "bullets"); bullets && bullets->is_array()) {
        for (const Json& element : *bullets) {
            if (element.is_string())
                analysis.bullets << json::toQString(element.get<std::string>());
        }
    }
    analysis.source = read.optString("source");
    analysis.generatedAt = read.optString("generatedAt");
    return analysis;
}

SuggestedAction SuggestedAction::fromJson(const Json& json)
{
    const json::Reader read(json);
    SuggestedAction action;
    action.title = read.string("title");
    action.description = read.optString("description");
    action.tone = previewToneFromName(read.optString("tone"));
    action.actionLabel = read.string("actionLabel", QStringLiteral("Open"));
    action.route = read.string("route");
    return action;
}

Json SuggestedAction::toJson() const
{
    Json out { { "title", json::toStd(title) } };
    if (description)
        out["description"] = json::toStd(*description);
    out["tone"] = json::toStd(toWire(tone));
    out["actionLabel"] = json::toStd(actionLabel);
    out["route"] = json::toStd(route);
    return out;
}

HomeWidgetPlaybar HomeWidgetPlaybar::fromJson(const Json& json)
{
    const json::Reader r(json);
    HomeWidgetPlaybar playbar;
    playbar.digestId = r.string("digestId");
    playbar.title = r.string("title", playbar.title);
    playbar.audioReady = r.boolean("audioReady");
    return playbar;
}

std::optional<Json> buildWidgetMetadata(const Json* source)
{
    if (!source || !source->is_object())
        return std::nullopt;
    Json out = Json::object();
    for (const char* key : previewread::metadataKeys) {
        const auto it = source->find(key);
        if (it != source->end() && previewread::hasKindFor(key, *it))
            out[key] = *it;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

namespace HomeWidgetPreview {

QList<HomeWidgetPreviewItem> previewItems(const HomeWidget& widget)
{
    return previewread::tolerantList<HomeWidgetPreviewItem>(widget, "previewItems");
}

QList<HomeWidgetPreviewItem> trackingHealth(const HomeWidget& widget)
{
    QList<HomeWidgetPreviewItem> trackers
        = previewread::tolerantList<HomeWidgetPreviewItem>(widget, "trackingHealth");
    // The row's dot states the tracker's health, as its check-in does.
    for (HomeWidgetPreviewItem& tracker : trackers)
        tracker.marker = WidgetItemMarker { trackerTone(trackerSeverity(tracker)) };
    return trackers;
}

QString trackerSeverity(const HomeWidgetPreviewItem& tracker)
{
    if (tracker.meta && tracker.meta->is_object()) {
        const Json* severity = json::find(*tracker.meta, "severity");
        if (severity && severity->is_string() && severity->get<std::string>() == "broken")
            return QStringLiteral("broken");
    }
    return QStringLiteral("quiet");
}

PreviewTone trackerTone(const QString& severity)
{
    return severity == u"broken" ? PreviewTone::critical : PreviewTone::warning;
}

std::optional<HomeWidgetPlaybar> playbar(const HomeWidget& widget)
{
    return previewread::tolerantRecord<HomeWidgetPlaybar>(widget, "playbar");
}

QList<HomeWidgetPreviewItem> pendingMemoryCaptures(const HomeWidget& widget)
{
    return previewread::tolerantList<HomeWidgetPreviewItem>(widget, "pendingMemoryCaptures");
}

int previewRemainder(const HomeWidget& widget)
{
    const Json* value = previewread::metadataValue(widget, "previewRemainder");
    if (!value || !value->is_number())
        return 0;
    return value->is_number_integer() ? int(value->get<qint64>()) : int(value->get<double>());
}

std::optional<HomeWidgetPreviewVisual> previewVisual(const HomeWidget& widget)
{
    return previewread::tolerantRecord<HomeWidgetPreviewVisual>(widget, "previewVisual");
}

std::optional<ActionQueue> actionQueue(const HomeWidget& widget)
{
    return previewread::tolerantRecord<ActionQueue>(widget, "actionQueue");
}

std::optional<HomeWidgetAnalysis> analysis(const HomeWidget& widget)
{
    return previewread::tolerantRecord<HomeWidgetAnalysis>(widget, "analysis");
}

QList<SuggestedAction> suggestedActions(const HomeWidget& widget)
{
    return previewread::tolerantList<SuggestedAction>(widget, "suggestedActions");
}

QList<WidgetTileSize> supportedSizes(const HomeWidget& widget)
{
    const Json* list = previewread::metadataValue(widget, "supportedSizes");
    if (!list || !list->is_array() || list->empty())
        return { WidgetTileSize::small };
    QList<WidgetTileSize> out;
    for (const Json& element : *list) {
        if (!element.is_string())
            continue;
        const WidgetTileSize size = widgetTileSizeFromName(json::toQString(element.get<std::string>()));
        if (!out.contains(size))
            out << size;
    }
    return out;
}

bool hasRenderableContent(const HomeWidget& widget)
{
    const std::optional<ActionQueue> queue = actionQueue(widget);
    const std::optional<HomeWidgetPreviewVisual> visual = previewVisual(widget);
    if (!previewItems(widget).isEmpty())
        return true;
    if (queue && !queue->items.isEmpty())
        return true;
    return visual && !visual->stats.isEmpty();
}

} // namespace HomeWidgetPreview
