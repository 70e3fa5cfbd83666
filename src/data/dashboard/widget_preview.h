#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

struct HomeWidget;
struct ActionQueue;

// Status colouring of markers, meters, stats and actions.
enum class PreviewTone { neutral, warning, critical, success, info };
enum class PreviewTrailingKind { badge, time, count, status, delta };
enum class WidgetVisualKind { sparkline, multiLine, donut, bars, stream, statGrid };
// The sizes a tile may take on a home grid.
enum class WidgetTileSize { small, medium, large };

template<> struct WireNames<PreviewTone> {
    static constexpr std::array names = { "neutral", "warning", "critical", "success", "info" };
};
template<> struct WireNames<PreviewTrailingKind> {
    static constexpr std::array names = { "badge", "time", "count", "status", "delta" };
};
template<> struct WireNames<WidgetVisualKind> {
    static constexpr std::array names = { "sparkline", "multiLine", "donut", "bars", "stream", "statGrid" };
};
template<> struct WireNames<WidgetTileSize> {
    static constexpr std::array names = { "small", "medium", "large" };
};

// A tone by name: neutral for anything else (absent included).
PreviewTone previewToneFromName(const std::optional<QString>& name);
// A tile size by name (exact, case-sensitive): small for anything else.
WidgetTileSize widgetTileSizeFromName(const std::optional<QString>& name);

// The records below read tolerantly where the server may leave things out
// and throw json::TypeError where a field must be a text or a number.

struct PreviewItemTrailing {
    PreviewTrailingKind kind = PreviewTrailingKind::badge;
    std::optional<Json> value;
    PreviewTone tone = PreviewTone::neutral;
    static PreviewItemTrailing fromJson(const Json& json);
    Json toJson() const;
};

struct WidgetItemMarker {
    PreviewTone tone = PreviewTone::neutral;
    static WidgetItemMarker fromJson(const Json& json);
    Json toJson() const;
};

struct WidgetDetailRow {
    std::optional<QString> icon;
    std::optional<WidgetItemMarker> marker;
    QString title;
    std::optional<QString> subtitle;
    static WidgetDetailRow fromJson(const Json& json);
    Json toJson() const;
};

struct TextDetailBlock {
    std::optional<QString> label;
    QString value;
};
struct MeterDetailBlock {
    QString label;
    double value = 0;
    PreviewTone tone = PreviewTone::neutral;
};
struct RowsDetailBlock {
    QList<WidgetDetailRow> items;
};
// One block of a row's expansion: text, meter or rows, chosen by "kind".
using WidgetDetailBlock = std::variant<TextDetailBlock, MeterDetailBlock, RowsDetailBlock>;
// None when the object makes no block of a known kind.
std::optional<WidgetDetailBlock> widgetDetailBlockFromJson(const Json& json);
Json widgetDetailBlockToJson(const WidgetDetailBlock& block);

struct WidgetItemExpansion {
    QList<WidgetDetailBlock> blocks;
    bool isEmpty() const { return blocks.isEmpty(); }
    static WidgetItemExpansion fromJson(const Json& json);
    Json toJson() const;
};

struct HomeWidgetPreviewItem {
    QString id;
    QString title;
    std::optional<QString> subtitle;
    std::optional<PreviewItemTrailing> trailing;
    std::optional<WidgetItemMarker> marker;
    std::optional<QString> icon;
    std::optional<QString> accent;
    std::optional<QString> route;
    std::optional<WidgetItemExpansion> expansion;
    std::optional<Json> meta;
    static HomeWidgetPreviewItem fromJson(const Json& json);
    Json toJson() const;
};

struct HomeWidgetMultiSeries {
    QString label;
    QList<double> points;
    static HomeWidgetMultiSeries fromJson(const Json& json);
    Json toJson() const;
};

struct HomeWidgetStat {
    QString label;
    QString value;
    std::optional<QString> delta;
    PreviewTone tone = PreviewTone::neutral;
    static HomeWidgetStat fromJson(const Json& json);
    Json toJson() const;
};

struct HomeWidgetStreamOverlayMetric {
    QString label;
    QString value;
    PreviewTone tone = PreviewTone::neutral;
    static HomeWidgetStreamOverlayMetric fromJson(const Json& json);
    Json toJson() const;
};

struct HomeWidgetPreviewVisual {
    WidgetVisualKind kind = WidgetVisualKind::sparkline;
    QList<double> series;
    QList<HomeWidgetMultiSeries> multiSeries;
    std::optional<QStringList> xAxisLabels;
    std::optional<QStringList> labels;
    std::optional<QStringList> valueLabels;
    PreviewTone tone = PreviewTone::neutral;
    std::optional<QString> embedUrl;
    std::optional<QString> posterUrl;
    std::optional<QString> caption;
    QList<HomeWidgetStreamOverlayMetric> overlayMetrics;
    QList<HomeWidgetStat> stats;
    static HomeWidgetPreviewVisual fromJson(const Json& json);
    Json toJson() const;
    // By kind: multiLine needs multiSeries, stream an embed address, statGrid
    // stats, the others a series.
    bool hasRenderableContent() const;
};

struct HomeWidgetAnalysis {
    std::optional<QString> headline;
    QStringList bullets;
    std::optional<QString> source;
    std::optional<QString> generatedAt;
    static HomeWidgetAnalysis fromJson(const Json& json);
};

struct SuggestedAction {
    QString title;
    std::optional<QString> description;
    PreviewTone tone = PreviewTone::neutral;
    QString actionLabel = QStringLiteral("Open");
    QString route;
    static SuggestedAction fromJson(const Json& json);
    Json toJson() const;
};

// A digest's spoken version offered at the top of a tile ("playbar").
struct HomeWidgetPlaybar {
    QString digestId;
    QString title = QStringLiteral("Audio summary");
    bool audioReady = false; // the spoken version exists already
    static HomeWidgetPlaybar fromJson(const Json& json);
};

// The tile metadata of a server widget object: the 25 known keys, each
// copied unchanged when it has the expected JSON kind; none when the source
// is absent, null or holds none of them.
std::optional<Json> buildWidgetMetadata(const Json* source);

// Typed readers of a tile's metadata. They parse anew on every call and
// never throw: a malformed record in a list is skipped, a malformed single
// record reads as absent, each with one debug line naming the tile.
namespace HomeWidgetPreview {
QList<HomeWidgetPreviewItem> previewItems(const HomeWidget& widget);
int previewRemainder(const HomeWidget& widget);
std::optional<HomeWidgetPreviewVisual> previewVisual(const HomeWidget& widget);
std::optional<ActionQueue> actionQueue(const HomeWidget& widget);
std::optional<HomeWidgetAnalysis> analysis(const HomeWidget& widget);
QList<SuggestedAction> suggestedActions(const HomeWidget& widget);
// Trackers gone quiet or failing ("trackingHealth"), each a preview item
// whose id is the input stream's, marked with the tone of its health
// (trackerTone of trackerSeverity) whatever marker it came with.
QList<HomeWidgetPreviewItem> trackingHealth(const HomeWidget& widget);
// A tracker's health as its meta "severity" text states it: "broken" for
// one that keeps failing, else (also without one) "quiet".
QString trackerSeverity(const HomeWidgetPreviewItem& tracker);
// The tone a tracker's row is marked with: critical for a broken one, a
// warning for one gone quiet; never success, as a tracker listed here
// needs a look.
PreviewTone trackerTone(const QString& severity);
std::optional<HomeWidgetPlaybar> playbar(const HomeWidget& widget);
// The set of sizes in first-seen order; {small} when the list is absent or empty.
QList<WidgetTileSize> supportedSizes(const HomeWidget& widget);
// Preview rows, or action-queue items, or stats in the visual.
bool hasRenderableContent(const HomeWidget& widget);
// The memory captures waiting for the leader's consent ("pendingMemoryCaptures").
QList<HomeWidgetPreviewItem> pendingMemoryCaptures(const HomeWidget& widget);
} // namespace HomeWidgetPreview
