#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_surface.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>

class KitAnimation;
class QScrollArea;
class QVBoxLayout;

// How an anchored menu lines up with its anchor horizontally.
enum class PopupAlign {
    start, // the menu's left edge on the anchor's left edge
    end, // the menu's right edge on the anchor's right edge
    center, // the menu centred on the anchor's centre
};
QString toString(PopupAlign align); // "PopupAlign.start"

// Pure placement of the menus, shared with their tests.
namespace popup_geometry {

// Top-left of an anchored menu in an area: the requested alignment when it
// keeps 8 px from both edges, else the other one, else the requested one
// clamped; below the anchor (4 px gap) unless the estimated height does not
// fit there and there is more room above. A window narrower than the menu
// plus both margins centres the menu (at 0 when it is wider than the window).
QPoint anchoredMenu(const QRect& anchor, const QSize& area, int menuWidth, int itemCount, PopupAlign align);
// The estimated height used for the vertical choice: 48 per item plus 16, at
// most 70 % of the area's height.
int estimatedMenuHeight(int itemCount, int areaHeight);
// Top-left of a context menu opened at `point`, kept 8 px inside the area.
QPoint contextMenu(const QPoint& point, const QSize& area, int itemCount);

} // namespace popup_geometry

// One row of a menu as the menus draw it.
struct PopupRowData {
    QString label;
    KitIcon icon = KitIcon::none;
    QString iconAsset;
    bool enabled = true;
    QString trailingHint;
    bool dividerBefore = false;
    QString sectionLabel;
    bool destructive = false;
    bool selected = false;
    // Rows with equal values share a group: in multi-select mode they are
    // marked and unmarked together.
    int group = 0;
};

class PopupMenuRow;

// The card of an anchored menu: an optional header, then the rows in a
// column that scrolls when it does not fit. In multi-select mode a tap
// toggles the row's value in the menu's own selected set.
class ElegantPopupMenu : public OverlaySurface {
    Q_OBJECT
public:
    ElegantPopupMenu(const QList<PopupRowData>& rows, int menuWidth, QWidget* header, bool multiSelect,
        QWidget* parent = nullptr);

    QList<PopupMenuRow*> rows() const { return _rows; }
    bool isMultiSelect() const { return _multiSelect; }
    bool isGroupSelected(int group) const { return _selected.contains(group); }
    // The width asked for, widened to the widest row's natural width so no
    // label or hint is cut.
    int menuWidth() const { return _menuWidth; }
    // Natural height of the card.
    int naturalCardHeight() const;

Q_SIGNALS:
    // An enabled row was tapped (after the selected set was updated in
    // multi-select mode).
    void rowActivated(int index);

private:
    void activate(int index);

    QList<PopupRowData> _data;
    QList<PopupMenuRow*> _rows;
    QSet<int> _selected;
    QScrollArea* _scroll = nullptr;
    QWidget* _list = nullptr;
    int _menuWidth;
    bool _multiSelect;
};

// One row of the anchored menu.
class PopupMenuRow : public KitWidget {
    Q_OBJECT
public:
    PopupMenuRow(const PopupRowData& data, QWidget* parent = nullptr);

    const PopupRowData& data() const { return _data; }
    void setSelected(bool selected);
    bool isSelected() const { return _data.selected; }
    // The colours in force: label and icon.
    QColor labelColour() const;
    QColor iconColour() const;
    qreal hoverValue() const;
    // The width (logical pixels) that shows the label, its hint and its check whole.
    int naturalWidth() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override;

private:
    PopupRowData _data;
    KitAnimation* _hover;
};

// A row of the context menu: icon and label in their own colours.
struct ContextRowData {
    KitIcon icon = KitIcon::none;
    QString label;
    QColor iconColour;
    QColor labelColour;
};

// The card of the context menu: at least 180 px wide, rows 40 px high.
class ContextMenuCard : public OverlaySurface {
    Q_OBJECT
public:
    explicit ContextMenuCard(const QList<ContextRowData>& rows, QWidget* parent = nullptr);

    QList<QWidget*> rows() const { return _rows; }
    int cardWidth() const;
    int naturalCardHeight() const;

Q_SIGNALS:
    void rowActivated(int index);

private:
    QList<QWidget*> _rows;
};

// A menu in its overlay host: a transparent layer over the window that
// closes the menu on any tap outside it (the tap does not reach the page),
// and the card at its place, growing in over 120 ms from the corner named by
// its origin. Menus vanish at once when closed and do not count as modals.
class PopupEntry : public OverlayEntry {
    Q_OBJECT
public:
    using Placement = std::function<QRect(const QSize& area)>;

    PopupEntry(OverlayHost* host, OverlaySurface* card, Placement placement, QPointF growthOrigin);

    OverlaySurface* card() const { return _card; }
    QRect cardGeometry() const { return _card->cardGeometry(); }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    // Up and Down move the focus from row to row; Enter on a row picks it.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles Up and Down; true when the key was one of them.
    bool stepFocus(const QKeyEvent* event);

    OverlaySurface* _card;
    Placement _placement;
    QPointF _origin;
    OverlayTransitionEffect* _effect;
};
