#pragma once

#include "features/dashboard/widget_tile.h"
#include "ui/style/tile_style.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRect>

class QToolButton;
class RefreshPulse;

// One area's band of the grid: its header (none for the tiles without an
// area) and the tiles under it, as indices into the grid's tiles.
struct DashboardGridSection {
    std::optional<QString> areaKey;
    QString label; // the area's label; empty without an area
    QRect headerRect; // in content coordinates; empty without an area
    QList<int> tiles;
};

// The dashboard's tiles in one painted grid, one section per business area
// (in the area registry's order, the tiles without an area first and
// without a header): columns follow the width (a large tile spans two),
// each tile goes under the shortest column of its section, only the tiles
// on screen hold child widgets (their menu buttons, recycled while
// scrolling), and a resize lays the tiles out again without rebuilding them.
class DashboardTileGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The margins, gaps and widths are the TileStyle's at the zoom in force.
    explicit DashboardTileGrid(QWidget* parent = nullptr);

    void setTiles(QList<WidgetTileInputs> tiles);
    // One centred column at most 820 logical px wide instead of the reflowing columns.
    void setListMode(bool list);
    bool isListMode() const { return _listMode; }
    int tileCount() const { return int(_tiles.size()); }
    const WidgetTileInputs& tileAt(int index) const { return _tiles.at(index); }
    const QList<DashboardGridSection>& sections() const { return _sections; }

    // For a grid `width` wide, in `style` (none: at zoom 1.0).
    static int columnsFor(int width, const TileStyle* style = nullptr);
    int columns() const { return _columns; }
    QRect tileRect(int index) const; // in content coordinates
    const WidgetTileLayout& tileLayout(int index) const { return _layouts.at(index); }
    int contentHeight() const { return _contentHeight; }
    // Tiles whose menu button exists now (on screen).
    int liveChildCount() const;
    QList<int> visibleTiles() const;
    // The tile a drag by its grip would land on now (-1: none).
    int dropTarget() const;

    // The dashboard's newer digest audio state for every tile that shows
    // audio controls: repainted, and laid out anew only where the playing
    // row appeared or went.
    void setAudioState(const WidgetTileAudioState& audio);

    // Lays out at the viewport's width now (tests and benchmarks).
    void relayout();

    // The grid is one Tab stop. The keyboard's place in it is a tile and an
    // index into that tile's focusTargets(): Up and Down walk the places
    // from tile to tile, Left and Right (Home, End) go to the previous and
    // next (first, last) tile, Enter or Space does what a click there does.
    // The kit's ring shows around the place while focus came from the keyboard.
    int focusedTile() const { return _focusTile; }
    int focusedTarget() const { return _focusTarget; }
    // The focused place in the viewport; empty without one.
    QRect focusRect() const;
    bool showsFocusRing() const;

    // What a click (or Enter) on `hit` of `tile` does: the signals below;
    // `globalPos` places a menu. The briefing's expanded tile acts through it.
    void activate(int tile, const WidgetTileHit& hit, const QPoint& globalPos);

Q_SIGNALS:
    void tileActivated(int index);
    void rowActivated(int index, int row);
    void footerActivated(int index);
    void suggestionActivated(int index, int suggestion);
    void menuRequested(int index, const QPoint& globalPos);
    void settingsRequested(int index);
    void bringBackRequested(int index);
    void queueDecisionRequested(int index, int item, bool send);
    void bulkRequested(int index, int bulkOperator);
    void trackerActivated(int index, int tracker);
    // An in-app route or a web link the tile leads to (the playbar's digest page).
    void linkActivated(int index, const QString& routeOrLink);
    // The tile at `from` was dragged by its grip onto the tile at `to`.
    void tileMoved(int from, int to);
    // The stream poster of the tile was tapped: its embed link.
    void posterActivated(int index, const QString& embedUrl);
    void memoryCaptureActivated(int index, int capture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct HitAt {
        int tile = -1;
        WidgetTileHit hit;
    };
    HitAt hitAt(const QPoint& viewportPos) const;
    // The tiles section by section, as they read on screen.
    QList<int> readingOrder() const;
    QList<WidgetTileFocusTarget> focusTargetsOf(int tile) const;
    std::optional<WidgetTileFocusTarget> focusedPlace() const; // in the viewport
    void setFocusPlace(int tile, int target, bool fromKeyboard);
    void stepFocus(int delta);
    void scrollToFocus();
    void syncChildren();
    void updateScrollBar();

    std::shared_ptr<const TileStyle> _style; // the zoom's the layouts were made at
    QList<WidgetTileInputs> _tiles;
    QList<std::shared_ptr<const WidgetTileInputs>> _sharedTiles; // the same, for the layouts
    QList<std::shared_ptr<const WidgetTileContent>> _contents; // read once per setTiles
    QList<WidgetTileLayout> _layouts;
    QList<QRect> _rects;
    QList<DashboardGridSection> _sections;
    int _columns = 1;
    bool _listMode = false;
    int _laidOutWidth = -1;
    int _contentHeight = 0;
    HitAt _hover;
    int _seekingTile = -1; // the tile whose audio slider is being dragged
    struct Drag {
        int from = -1; // pressed on this tile's grip
        bool moving = false; // past the drag distance
        QPoint at; // viewport position
        QPoint grab; // where in the tile it was taken
        int target = -1; // the tile it would land on
    };
    Drag _drag;
    QList<QPointer<QToolButton>> _buttons; // one per tile index on screen, else null
    QList<QToolButton*> _spareButtons;
    RefreshPulse* _pulse; // runs while a tile is refreshing
    int _focusTile = -1; // none until the grid first takes focus
    int _focusTarget = 0;
    QString _focusTileId; // the same tile is found again when the tiles are set anew
    bool _keyboardFocus = false;
};
