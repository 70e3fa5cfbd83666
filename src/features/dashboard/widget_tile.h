#pragma once

#include "data/dashboard/action_queue.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"
#include "features/dashboard/tile_audio.h"

#include <QColor>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
struct TileStyle;
class QWidget;
enum class BriefingTimeWindow;

// What a page may do for a tile and how the tile stands, one bit each.
enum class TileFlag : quint32 {
    // The "and N more" footer leads somewhere (accent, with its glyph);
    // unset: a quiet line that does nothing.
    footerOpens = 1u << 0,
    isRefreshing = 1u << 1,
    periodTabsVisible = 1u << 2,
    // The narrow home's cards show the analysis and the suggested actions in
    // sections of their own, so the painted body leaves them out.
    sectioned = 1u << 3,
    canRefresh = 1u << 4,
    canDismiss = 1u << 5, // offered only when the record is dismissible
    canResizeAndPin = 1u << 6, // the page knows the tile's shape
    isSticky = 1u << 7,
    canReorder = 1u << 8,
    hasDragHandle = 1u << 9, // the page reorders tiles by dragging this grip
    canDecideActions = 1u << 10, // the acting member may decide on pending actions
    canSendActions = 1u << 11, // ... and send them
    offersBulk = 1u << 12, // the page confirms and sends a bulk operator's drafts
    canOpenSettings = 1u << 13, // the page opens the settings sheet of a tile that has one
    canOpenDigest = 1u << 14, // the page opens a period digest of a tile that offers one
    // The queue's passed-on action being brought back: under way, or done
    // (its failure is `reopenError`).
    reopeningSuppressed = 1u << 15,
    reopenedSuppressed = 1u << 16,
};
Q_DECLARE_FLAGS(TileFlags, TileFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TileFlags)

// What a page hands one tile: the record, the size it wants, and which of
// the page's actions exist for it (a tile keeps no data and calls nothing).
struct WidgetTileInputs {
    HomeWidget widget;
    WidgetTileSize size = WidgetTileSize::small;
    std::optional<int> maxItems {}; // none: 3 for small and medium, 7 for large
    TileFlags flags { TileFlag::footerOpens, TileFlag::offersBulk };
    QSet<QString> hiddenActionIds {}; // decided here, gone until the next update
    // The text of the last failure to bring the queue's passed-on action back.
    std::optional<QString> reopenError {};
    // The dashboard's digest audio; tiles elsewhere get none and show no
    // audio controls.
    std::optional<WidgetTileAudioState> audio {};
    QSet<QString> hiddenTrackerIds {}; // trackers answered here, gone until the next update

    bool has(TileFlag flag) const { return flags.testFlag(flag); }
    void set(TileFlag flag, bool on = true) { flags.setFlag(flag, on); }
};

// The tile body's choice: compact or rich, the row cap and the visual.
struct WidgetTileBodyChoice {
    bool rich = false;
    int itemCap = 3;
    bool showVisual = false;
    friend bool operator==(const WidgetTileBodyChoice&, const WidgetTileBodyChoice&) = default;
};

struct StageBreakdownEntry {
    QString stage;
    QString label;
    int count = 0;
};

// One entry of the tile menu.
enum class TileMenuAction {
    refresh,
    toggleSticky,
    reorderDashboard,
    openDigest,
    dismissTemporary,
    dismissPersistent
};
struct TileMenuEntry {
    TileMenuAction action = TileMenuAction::refresh;
    QString label;
    bool separatorAbove = false;
    bool destructive = false;
    std::optional<BriefingTimeWindow> window {}; // openDigest only
};

// What a tile's metadata holds, read once per record: a layout at another
// width (a resize) reuses it instead of reading the metadata again.
struct WidgetTileContent {
    QList<HomeWidgetPreviewItem> items;
    int remainder = 0;
    std::optional<HomeWidgetPreviewVisual> visual;
    std::optional<HomeWidgetAnalysis> analysis;
    std::optional<ActionQueue> queue;
    QList<SuggestedAction> suggestions;
    QList<StageBreakdownEntry> stages;
    QList<HomeWidgetPreviewItem> trackers;
    std::optional<HomeWidgetPlaybar> playbar;
    bool rich = false; // see widget_tile::hasRichContent
    bool renderable = false; // HomeWidgetPreview::hasRenderableContent

    static std::shared_ptr<const WidgetTileContent> read(const HomeWidget& widget);
};

namespace widget_tile {

// The height of `text` word-wrapped at `width` in `font`: the figure of
// QFontMetricsF::boundingRect(QRectF(0, 0, width, ...), Qt::TextWordWrap,
// text), measured again only where widths measured before leave it open.
double wrappedTextHeight(const QFont& font, const QString& text, double width);

bool hasRichContent(const HomeWidget& widget);
WidgetTileBodyChoice chooseBody(const HomeWidget& widget, WidgetTileSize size, std::optional<int> maxItems);
WidgetTileBodyChoice chooseBody(
    const WidgetTileContent& content, WidgetTileSize size, std::optional<int> maxItems);

// The rows a rich tile shows: repeats of an id dropped (the first wins), the
// first `cap` kept; hidden = the server's remainder plus the rows cut.
struct Rows {
    QList<HomeWidgetPreviewItem> shown;
    int hidden = 0;
};
Rows rows(const HomeWidget& widget, int cap);
Rows rows(const QList<HomeWidgetPreviewItem>& items, int remainder, int cap);

// Entries with a positive count and a label, in order.
QList<StageBreakdownEntry> stageBreakdown(const HomeWidget& widget);
QColor stageColour(const StageBreakdownEntry& entry, int index, const QWidget* context);
// Stats per row of the stat grid (at most 4 stats: 1, 2, 2+1, 2+2).
QList<int> statGridRows(int statCount);

QList<TileMenuEntry> menuEntries(const WidgetTileInputs& inputs);
bool hasMenu(const WidgetTileInputs& inputs);
// The server widget instance a tile's settings tune: its metadata's
// "widgetInstanceId" when that is a non-empty text.
std::optional<QString> widgetInstanceId(const HomeWidget& widget);

QColor toneColour(PreviewTone tone, const QColor& neutral, const QWidget* context);
// The colours of rows, markers and suggestions (neutral: `neutral`).
QColor rowToneColour(PreviewTone tone, const QColor& neutral, const QWidget* context);

// A row's trailing chip text: a time value as the relative time from `now`
// (an unparsable text as it stands), any other value in its text form.
QString formatTrailing(const PreviewItemTrailing& trailing, const QDateTime& now);
// "just now", "5m ago", "3h ago", "2d ago", "1mo ago"; ahead "now", "in 5m" ...
// (a month counts 30 days).
QString relativeTime(const QDateTime& moment, const QDateTime& now);

// The mark a preview row leads with: the first rule that applies of the
// marker dot, the audio button, the content-type, source or platform icon,
// the date chip of an event, the file badge, else a dot by priority or tone.
struct RowLeading {
    enum class Kind { dot, audio, sourceIcon, dateChip, fileBadge };
    Kind kind = Kind::dot;
    PreviewTone tone = PreviewTone::neutral;
    bool neutralTakesTileColour = true; // a dot of tone neutral drawn in the tile colour
    QString asset; // sourceIcon
    QString month; // dateChip: "JAN" ... "DEC"
    int day = 0;
    QRgb chipAccent = 0; // dateChip
    QString extension; // fileBadge, upper-cased
};
RowLeading resolveLeading(const HomeWidgetPreviewItem& item, bool hasAudioState);
// The text after the title's last "." when it is 1 to 4 characters long.
std::optional<QString> fileExtension(const QString& title);
PreviewTone toneForPriority(const QString& priority);
QString sizeLabel(WidgetTileSize size);

} // namespace widget_tile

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
