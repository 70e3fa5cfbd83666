#pragma once

#include "data/dashboard/action_queue.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class QPainter;
class QWidget;
enum class BriefingTimeWindow;

// What a page hands one tile: the record, the size it wants, and which of
// the page's actions exist for it (a tile keeps no data and calls nothing).
struct WidgetTileInputs {
    HomeWidget widget;
    WidgetTileSize size = WidgetTileSize::small;
    std::optional<int> maxItems; // none: 3 for small and medium, 7 for large
    bool isRefreshing = false;
    bool periodTabsVisible = false;
    // The narrow home's cards show the analysis and the suggested actions in
    // sections of their own, so the painted body leaves them out.
    bool sectioned = false;
    bool canRefresh = false;
    bool canDismiss = false; // offered only when the record is dismissible
    bool canResizeAndPin = false; // the page knows the tile's shape
    bool isSticky = false;
    bool canReorder = false;
    bool canDecideActions = false; // the acting member may decide on pending actions
    bool canSendActions = false; // ... and send them
    QSet<QString> hiddenActionIds; // decided here, gone until the next update
    bool canOpenSettings = false; // the page opens the settings sheet of a tile that has one
    bool canOpenDigest = false; // the page opens a period digest of a tile that offers one
    // The queue's passed-on action being brought back: under way, done, or
    // the text of the last failure.
    bool reopeningSuppressed = false;
    bool reopenedSuppressed = false;
    std::optional<QString> reopenError;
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
    std::optional<BriefingTimeWindow> window; // openDigest only
};

namespace widget_tile {

bool hasRichContent(const HomeWidget& widget);
WidgetTileBodyChoice chooseBody(const HomeWidget& widget, WidgetTileSize size, std::optional<int> maxItems);

// The rows a rich tile shows: repeats of an id dropped (the first wins), the
// first `cap` kept; hidden = the server's remainder plus the rows cut.
struct Rows {
    QList<HomeWidgetPreviewItem> shown;
    int hidden = 0;
};
Rows rows(const HomeWidget& widget, int cap);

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

QColor toneColour(PreviewTone tone, const QColor& neutral);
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
// hit testing read only what the layout stored.
class WidgetTileLayout {
public:
    WidgetTileLayout() = default;
    WidgetTileLayout(WidgetTileInputs inputs, int width, const QWidget* context);

    const WidgetTileInputs& inputs() const { return _inputs; }
    const WidgetTileBodyChoice& body() const { return _body; }
    int width() const { return _width; }
    int height() const { return _height; }
    // The more button's place; empty when the tile has no menu.
    QRectF moreButtonRect() const { return _moreRect; }
    // The settings button's place ("Tune this widget"); empty without one.
    QRectF settingsButtonRect() const { return _settingsRect; }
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

    // `painter` is translated to the tile's top left.
    void paint(QPainter& painter, const QWidget* context, WidgetTileHit hover) const;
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
            memoryCaption,
            memoryCapture
        };
        Kind kind;
        QRectF rect;
        int index = -1;
    };
    void layoutSmall(const QWidget* context);
    void layoutRich(const QWidget* context);
    void paintBlock(QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const;
    void paintIcon(QPainter& painter, const QRectF& box, const QWidget* context) const;
    QColor accent(const QWidget* context) const;

    WidgetTileInputs _inputs;
    WidgetTileBodyChoice _body;
    int _width = 0;
    int _height = 0;
    QRectF _moreRect;
    QRectF _settingsRect;
    widget_tile::Rows _rows;
    std::optional<HomeWidgetPreviewVisual> _visual;
    std::optional<HomeWidgetAnalysis> _analysis;
    std::optional<ActionQueue> _queue;
    QList<SuggestedAction> _suggestions;
    QList<ActionItem> _queueItems;
    QList<HomeWidgetPreviewItem> _captures;
    QList<StageBreakdownEntry> _stages;
    QList<Block> _blocks;
};
