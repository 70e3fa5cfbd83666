#pragma once

// What a dashboard tile shows and offers, decided without a widget: the body
// it takes, its rows, menu, colours and row texts. WidgetTileLayout lays out
// and paints from these.

#include "data/dashboard/action_queue.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"
#include "features/dashboard/tile_audio.h"

#include <QColor>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QWidget;
enum class BriefingTimeWindow;

// What a page may do for a tile and how the tile stands, one bit each.
enum class TileFlag : quint32 {
    // The "and N more" footer leads somewhere; unset: the tile shows no
    // footer (a line that does nothing is no control).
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
    // Whether the page follows a link of the tile (a suggestion's route): a
    // suggestion it cannot follow is not shown. None: it follows no link.
    std::function<bool(const QString& route)> followsLink {};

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

// What a tile offers to press besides its rows and menu, decided here for
// every page that shows tiles from what that page says it can do: the
// "and N more" footer only when rows are left out and the footer leads
// somewhere, a suggestion only when the page follows its route.
bool showsFooter(const WidgetTileInputs& inputs, int hiddenRows);
QList<SuggestedAction> offeredSuggestions(
    const WidgetTileInputs& inputs, const QList<SuggestedAction>& suggestions);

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
