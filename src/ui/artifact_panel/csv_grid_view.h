#pragma once

#include "ui/artifact_panel/grid_config.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <utility>

class CsvBuffer;
class CsvFrozenPane;
class CsvGrid;

// The CSV grid's scrolling table. The grid hands it the keys it handles
// itself (the clipboard, Tab at the grid's ends) and the room its frozen
// panes take; a pinned column is edited in its pane, never here.
class CsvGridView : public QTableView {
public:
    CsvGrid* grid = nullptr;
    // Whether a frozen pane shows a column (it is edited there), and the
    // room the panes take at the start and the end of the viewport.
    std::function<bool(int logical)> pinned;
    std::function<std::pair<int, int>()> pinnedInsets;
    std::function<void()> geometriesUpdated;
    using QTableView::edit;
    using QTableView::QTableView;

    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    QModelIndex navigate(CursorAction action, Qt::KeyboardModifiers modifiers)
    {
        return moveCursor(action, modifiers);
    }

    // The columns as shown: display order, hidden ones left out.
    QList<int> shownColumns() const;

    // The keys of a grid without an open editor, for this table and the
    // frozen panes (`owner`): the clipboard, and Enter opening the current
    // cell's editor. True when handled.
    bool handleGridKeys(QAbstractItemView* owner, QKeyEvent* event);

    // Scrolls sideways until the column stands clear of the frozen panes
    // (a pinned column is always in sight).
    void revealColumn(int logical);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    // Tab without an open editor: the grid's move, or out of the grid at
    // its ends (Control with Tab reaches keyPressEvent).
    bool focusNextPrevChild(bool next) override;
    // Focus alone never picks a cell (that would open an editor on A1).
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Drag selection over the table and its frozen panes together, watching
// their viewports: a press picks its cell (and opens its editor) as ever;
// moving away with the button held closes the editor and spans a range
// from there, across the frozen panes and the scrolling columns alike (past
// the table's edges it scrolls that way).
class CsvGridDragSelection : public QObject {
public:
    CsvGridDragSelection(CsvGridView* table, QList<CsvFrozenPane*> panes, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragSelect(QAbstractItemView* view, QEvent* event);
    QModelIndex cellAtGlobal(QPoint global) const;
    void selectRange(const QModelIndex& anchor, const QModelIndex& other);

    CsvGridView* _table;
    QList<CsvFrozenPane*> _panes;
    // The table and the panes.
    QList<QAbstractItemView*> _views;
    QPersistentModelIndex _anchor;
    bool _moved = false;
};

// Row numbers: a click (either button) asks for the row menu; rows are
// dragged by their number.
class CsvRowNumberHeader : public QHeaderView {
public:
    std::function<void(int logical, QPoint global)> onMenu;

    explicit CsvRowNumberHeader(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint _pressPos;
    int _pressLogical = -1;
};

// Cell editors: borderless, mirrored into the buffer on every keystroke;
// Escape restores the text the cell had, Enter commits and moves down (up
// with Shift) with the editor open there.
class CsvCellDelegate : public HoverTooltipCellDelegate {
public:
    // Cells the table need not draw: a frozen pane lies over them.
    std::function<bool(int column)> covered;

    CsvCellDelegate(QTableView* view, CsvBuffer* buffer);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<CsvBuffer> _buffer;
};
