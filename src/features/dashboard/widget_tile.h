#pragma once

#include "features/dashboard/widget_tile_rules.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
struct TileStyle;
class QWidget;

// Where a point of a laid-out tile lands.
struct WidgetTileHit {
    enum class Kind {
        none,
        tile,
        row,
        footer,
        suggestion,
        more,
        settings,
        chart,
        queueSend,
        queueHold,
        bulk,
        bringBack,
        audioToggle, // a row's audio button or the playbar's (see audioItemAt)
        playbarRead, // the playbar's "Play or Read" line
        audioSeek, // the playing row's slider
        tracker, // a tracking-health row
        poster, // the stream poster (opens its embed link)
        dragHandle, // the grip that drags the tile to a new place
        trend, // the trend chart, index = the x position under the pointer
        memoryCapture
    };
    Kind kind = Kind::none;
    int index = -1;
    friend bool operator==(const WidgetTileHit&, const WidgetTileHit&) = default;
};

// A place of a laid-out tile the keyboard reaches: what a click there hits,
// and where its focus ring goes (in the tile's coordinates).
struct WidgetTileFocusTarget {
    WidgetTileHit hit;
    QRectF rect;
    double radius = 0;
    // A filled pill, on which the kit's ring would not show: its ring is
    // drawn in the fill's ink (KitPaint::focusRingOnFill).
    bool filled = false;

    // The keyboard's ring round this place.
    void paintRing(QPainter& painter, const QWidget* context) const;
};

// One tile laid out at a width and painted with QPainter: the compact body
// (icon, title, a second line, the stage legend) or the rich body (header,
// chart or stat grid, stage bar, preview rows with their "more" footer, the
// analysis and what to do next). Built when the grid lays out; painting and
// hit testing read only what the layout stored. Its lengths and faces are the
// TileStyle of the zoom in force at the `context` it was laid out for.
class WidgetTileLayout {
public:
    WidgetTileLayout() = default;
    // `content` none: read from the record now.
    WidgetTileLayout(WidgetTileInputs inputs, int width, const QWidget* context,
        std::shared_ptr<const WidgetTileContent> content = {});

    // The same, sharing inputs that other layouts of the tile share (a grid
    // laying its tiles out at a new width copies none of them).
    WidgetTileLayout(std::shared_ptr<const WidgetTileInputs> inputs, int width, const QWidget* context,
        std::shared_ptr<const WidgetTileContent> content = {});

    // Lays the tile out again at another width; what it shows is not read again.
    void setWidth(int width, const QWidget* context);

    const WidgetTileInputs& inputs() const { return *_inputs; }
    const WidgetTileBodyChoice& body() const { return _body; }
    int width() const { return _width; }
    int height() const { return _height; }
    // The more button's place; empty when the tile has no menu.
    QRectF moreButtonRect() const { return _moreRect; }
    // The settings button's place ("Tune this widget"); empty without one.
    QRectF settingsButtonRect() const { return _settingsRect; }
    // The drag grip's place ("Drag to reorder"); empty without one.
    QRectF dragHandleRect() const { return _handleRect; }
    const QList<HomeWidgetPreviewItem>& shownRows() const { return _rows.shown; }
    const QList<SuggestedAction>& suggestions() const { return _suggestions; }
    // The action queue's items shown (decided ones left out) and its operators.
    const QList<ActionItem>& queueItems() const { return _queueItems; }
    // The memory captures shown (decided ones left out).
    const QList<HomeWidgetPreviewItem>& memoryCaptures() const { return _captures; }
    QList<BulkOperator> bulkOperators() const
    {
        return _queue ? _queue->bulkOperators : QList<BulkOperator>();
    }

    const QList<HomeWidgetPreviewItem>& trackers() const { return _trackers; }
    const std::optional<HomeWidgetPlaybar>& playbar() const { return _playbar; }
    // The item an audio hit plays: a row's, a tracker's or the playbar's.
    std::optional<HomeWidgetPreviewItem> audioItemAt(const WidgetTileHit& hit) const;
    // The playing row's slider track (empty without one) and the position
    // a point on it stands for, in whole milliseconds.
    QRectF seekTrackRect() const;
    qint64 seekPositionAt(double x) const;
    // Takes a newer audio state; false when the tile must be laid out anew
    // (the playing row appeared in or left the shown rows).
    bool updateAudio(const WidgetTileAudioState& audio);

    // `painter` is translated to the tile's top left. A refreshing tile is
    // drawn at 45 % under a veil of `refreshVeil` (see RefreshPulse). A
    // sectioned tile sits in its card's frame and draws none of its own.
    void paint(
        QPainter& painter, const QWidget* context, WidgetTileHit hover, double refreshVeil = 0.08) const;
    WidgetTileHit hitTest(const QPointF& point) const;
    // What the keyboard reaches in the tile, top to bottom: the tile itself,
    // its settings and more buttons, then each row, line and button a click
    // acts on. Each place is where a click at its centre lands, so Enter on
    // it does what that click does.
    QList<WidgetTileFocusTarget> focusTargets() const;

private:
    struct Block {
        enum class Kind {
            header,
            small,
            sparkline,
            trend,
            bars,
            stats,
            stream,
            stages,
            row,
            footer,
            analysis,
            queueHeading,
            queueItem,
            bringBack,
            bringBackError,
            bulk,
            suggestion,
            playbar,
            audioProgress,
            trackingCaption,
            tracker,
            memoryCaption,
            memoryCapture
        };
        Kind kind;
        QRectF rect;
        int index = -1;
    };
    void layoutSmall();
    void placeBlocks(const QWidget* context, bool gather);
    void layoutRich(bool gather);
    // One paint function per kind of block (the charts paint through tile_charts).
    void paintBlock(QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const;
    void paintSmall(QPainter& painter, const QWidget* context) const;
    void paintHeader(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintBars(QPainter& painter, const QRectF& r, const QWidget* context, WidgetTileHit hover) const;
    void paintStats(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintStream(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintStages(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintCaption(
        QPainter& painter, const QRectF& r, const QWidget* context, const QString& text, bool spaced) const;
    void paintRowBlock(
        QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const;
    void paintFooter(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintAnalysis(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintBringBack(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintBringBackError(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintQueueHeading(QPainter& painter, const QRectF& r, const QWidget* context) const;
    void paintQueueItem(
        QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const;
    void paintBulk(QPainter& painter, const Block& block, const QWidget* context) const;
    void paintSuggestion(
        QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const;
    void paintIcon(QPainter& painter, const QRectF& box, const QWidget* context) const;
    void paintItemRow(QPainter& painter, const QRectF& r, const HomeWidgetPreviewItem& item, bool hovered,
        bool audioHovered, const QWidget* context) const;
    void paintPlaybar(QPainter& painter, const QRectF& r, WidgetTileHit hover, const QWidget* context) const;
    void paintAudioProgress(QPainter& painter, const QRectF& r, const QWidget* context) const;
    int activeRowFor(const std::optional<WidgetTileAudioState>& audio) const;
    bool hasAudioButton(const HomeWidgetPreviewItem& item) const;
    // The width the controls at the top right take from the title.
    double controlsRoom() const;
    QColor accent(const QWidget* context) const;

    std::shared_ptr<const WidgetTileInputs> _inputs;
    std::shared_ptr<const TileStyle> _style; // the zoom's, when laid out
    WidgetTileBodyChoice _body;
    int _width = 0;
    int _height = 0;
    QRectF _moreRect;
    QRectF _settingsRect;
    QRectF _handleRect;
    widget_tile::Rows _rows;
    std::optional<HomeWidgetPreviewVisual> _visual;
    std::optional<HomeWidgetAnalysis> _analysis;
    std::optional<ActionQueue> _queue;
    QList<SuggestedAction> _suggestions;
    QList<ActionItem> _queueItems;
    std::shared_ptr<const WidgetTileContent> _content;
    QList<HomeWidgetPreviewItem> _captures;
    QList<StageBreakdownEntry> _stages;
    std::optional<HomeWidgetPlaybar> _playbar; // only with an audio state
    int _activeRow = -1; // the shown row whose audio is loaded
    QList<HomeWidgetPreviewItem> _trackers; // those not answered here
    QList<Block> _blocks;
};
