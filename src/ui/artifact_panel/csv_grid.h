#pragma once

#include "ui/artifact_panel/csv_grid_models.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CsvBuffer;
enum class KitIcon : char32_t;
class QTableView;
class CsvGridCommands;
class CsvGridDragSelection;
class CsvGridFilterRow;
class CsvGridToolbar;
class CsvGridView;
class CsvFrozenPane;
class CsvLetterHeader;
class QHeaderView;
class QKeyEvent;
class QLineEdit;

// The viewer and editor of a CSV document: a toolbar (name box, row and
// column commands, a hint) over a virtualised grid of the buffer. Selecting
// a cell opens its editor and every keystroke goes into the buffer, so a
// save while a cell is being edited keeps what was typed; Escape puts the
// cell's old text back. Sorting by a column title changes the display only;
// dragging a row writes the whole display order into the buffer. Column
// commands rebuild the grid; row commands patch it. The commands and the
// two clipboards (a row, a column; never the system clipboard) live in
// CsvGridCommands, the toolbar and the filter row in parts of their own.
class CsvGrid : public QWidget {
    Q_OBJECT
public:
    enum class ColumnAction {
        insertLeft,
        insertRight,
        moveLeft,
        moveRight,
        rename,
        copy,
        pasteBefore,
        pasteAfter,
        remove
    };
    enum class RowAction { insertAbove, insertBelow, duplicate, copy, pasteAbove, pasteBelow, remove };
    // The grid's own column menu (from a column title): display only.
    enum class GridColumnAction {
        freezeStart,
        freezeEnd,
        unfreeze,
        autoFit,
        hide,
        setColumns,
        setFilter,
        resetFilter
    };
    enum class Freeze { none, start, end };

    explicit CsvGrid(CsvBuffer* buffer, QWidget* parent = nullptr);
    ~CsvGrid() override;

    CsvBuffer* buffer() const;
    QTableView* table() const;
    CsvTableModel* model() const { return _model; }
    CsvDisplayModel* displayModel() const { return _display; }
    // "B3" for the current cell, "" without one.
    QString cellRef() const;
    QString nameBoxText() const;
    int gridEpoch() const { return _gridEpoch; }

    // Commands (toolbar, menus); unknown ids and indexes do nothing.
    void runColumnAction(ColumnAction action, int column);
    void runRowAction(RowAction action, int rowId);
    void insertRowFromToolbar();
    void insertColumnFromToolbar();
    void moveColumnFromToolbar(int step);
    void deleteColumnFromToolbar();
    void deleteRows(const QList<int>& ids);

    // The rows of the selection, from the current cell's row to the other
    // end, in display order; empty without a current cell.
    QList<int> selectedRowIds() const;
    std::optional<int> currentColumn() const;
    std::optional<int> currentRowId() const;

    // The menus' entries (label, enabled) in order.
    QList<std::pair<QString, bool>> columnMenuEntries() const;
    QList<std::pair<QString, bool>> rowMenuEntries() const;
    void showColumnMenu(int column, const QPoint& globalPos);
    void showRowMenu(int rowId, const QPoint& globalPos);

    // What the grid's column menu offers for a column, and its commands.
    // None of them changes the buffer; a column command of the table
    // (which rebuilds the grid) clears them all.
    QList<std::pair<GridColumnAction, QString>> gridColumnMenuEntries(int column) const;
    void runGridColumnAction(GridColumnAction action, int column);
    void showGridColumnMenu(int column, const QPoint& globalPos);
    // Frozen columns stand at the start or the end of the grid, in the order
    // they were frozen.
    void freezeColumn(int column, Freeze side);
    Freeze frozenSide(int column) const;
    void autoFitColumn(int column);
    // The last visible column cannot be hidden.
    void hideColumn(int column);
    // Shows exactly these columns (at least one; otherwise nothing changes).
    void setVisibleColumns(const QList<int>& columns);
    QList<int> visibleColumns() const;
    // A condition on a column replaces the one already set on that column.
    void setFilter(const CsvColumnFilter& filter);
    void resetFilter();
    QList<CsvColumnFilter> filters() const;
    // The columns the frozen panes keep in sight on that side, in order
    // (frozen columns the user hid are not among them).
    QList<int> pinnedColumns(Freeze side) const;
    CsvFrozenPane* frozenPane(Freeze side) const { return side == Freeze::end ? _endPane : _startPane; }

    // The filter row under the column titles (CsvGridFilterRow). F3 opens
    // the current column's field.
    void editFilter(int column);
    // What the filter row shows for a column: the value, marked with its
    // kind unless it is Contains ("≥ 5", "tea…").
    QString filterRowText(int column) const;
    // The column whose filter field is open (-1 for none), and its editor.
    int filterEditorColumn() const;
    QLineEdit* filterEditor() const;

    // Title clicks and F4 cycle a column's display sort: ascending,
    // descending, none.
    void toggleSort(int column);
    std::optional<std::pair<int, Qt::SortOrder>> sortState() const;

    // Renames through the dialog; `askName` replaces the dialog in tests.
    void setNameAsker(
        std::function<void(const QString& current, std::function<void(std::optional<QString>)>)> ask);

    // Whether Tab (or Shift with Tab) at `current` leaves the grid rather than
    // moving a cell: with Control always, else from the last cell onwards or
    // the first cell backwards, so the keyboard never stays caught inside.
    bool tabLeaves(const QKeyEvent* key, const QModelIndex& current) const;
    // Moves the focus to the next (or previous) control outside the grid.
    void leaveByTab(bool forward);
    // Cells of the selection as lines of tab-separated values.
    QString copySelection() const;
    // Writes tab-separated lines from the current cell on.
    void pasteText(const QString& text);
    // Writes the whole display order into the buffer (a row drag).
    void applyDisplayOrder(const QList<int>& displayIds);

private:
    void rebuildGrid();
    void renameColumnAt(int column);
    void duplicateCurrentRow();
    void deleteSelectedRows();
    void renameColumnFromToolbar();
    void focusFilterRow();
    void updateNameBox();
    void resetDisplayState();
    void placeFrozenColumns();
    void syncFrozenPanes();
    void placeFrozenPanes();
    CsvLetterHeader* makeHeader(QWidget* parent);
    QList<QHeaderView*> columnHeaders() const;
    void refreshColumnHeaders();
    void setSort(int column, Qt::SortOrder order);
    CsvLetterHeader* filterHost(int column) const;
    void askFilter(int column);
    void askVisibleColumns();
    void openMenu(const QList<std::pair<QString, bool>>& entries, const QList<int>& destructive,
        const QPoint& globalPos, std::function<void(int)> chosen, const QList<KitIcon>& icons = {});

    QPointer<CsvBuffer> _buffer;
    CsvTableModel* _model;
    CsvDisplayModel* _display;
    CsvGridView* _view;
    CsvGridToolbar* _toolbar;
    std::unique_ptr<CsvGridCommands> _commands;
    CsvGridFilterRow* _filterRow = nullptr;
    std::unique_ptr<CsvGridDragSelection> _dragSelection;
    int _gridEpoch = 0;
    std::function<void(const QString&, std::function<void(std::optional<QString>)>)> _askName;
    QPointer<QWidget> _menuAnchor;
    QList<int> _frozenStart;
    QList<int> _frozenEnd;
    CsvFrozenPane* _startPane = nullptr;
    CsvFrozenPane* _endPane = nullptr;
    int _sortColumn = -1;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
};
