#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

class CsvBuffer;
enum class KitIcon : char32_t;
class QLabel;
class QTableView;
class CsvGridView;
class CsvFrozenPane;
class CsvLetterHeader;
class QHeaderView;
class QKeyEvent;
class QLineEdit;
class QAbstractItemView;

// The CSV buffer as a table model: one row per buffer row (keyed by its id
// under RowIdRole), one column per header. Edits go to the buffer by row id.
class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RowIdRole = Qt::UserRole + 1;

    explicit CsvTableModel(CsvBuffer* buffer, QObject* parent = nullptr);

    CsvBuffer* buffer() const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Structural changes made through the model so the view follows.
    // Both give the new row's id (-1 when nothing was added).
    int insertBufferRow(int position, const QStringList& values);
    int duplicateBufferRow(int id);
    void deleteBufferRow(int id);
    // The whole table changed shape (column commands, a row drag).
    void resetFromBuffer();

private:
    QPointer<CsvBuffer> _buffer;
};

// One condition of the grid's filter. `column` -1 looks at every column.
// Text conditions ignore case; the comparisons compare numbers when both
// sides read as numbers and text otherwise.
struct CsvColumnFilter {
    enum class Type { contains, equals, startsWith, endsWith, greaterThan, atLeast, lessThan, atMost };
    int column = -1;
    Type type = Type::contains;
    QString value;

    bool matches(const QString& cell) const;
    static QString label(Type type);
    static QList<Type> types();
};

// Display order only: sorting and filtering never reach the buffer. Row
// numbers are display positions.
class CsvDisplayModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A row is shown when it meets every condition.
    void setFilters(const QList<CsvColumnFilter>& filters);
    const QList<CsvColumnFilter>& filters() const { return _filters; }
    bool isColumnFiltered(int column) const;

    // While sorted, a row added by a command stands beside the row it was
    // added next to (before it, or after it with `after`), or after the shown
    // rows without one that is shown; the sort then holds the order it shows
    // until it changes. Unsorted, the table's own order already does this.
    void placeRow(int id, std::optional<int> besideId, bool after);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QList<CsvColumnFilter> _filters;
    // Row id -> place, while the sort holds its order.
    QHash<int, int> _heldPlaces;
};

// The viewer and editor of a CSV document: a toolbar (name box, row and
// column commands, a hint) over a virtualised grid of the buffer. Selecting
// a cell opens its editor and every keystroke goes into the buffer, so a
// save while a cell is being edited keeps what was typed; Escape puts the
// cell's old text back. Sorting by a column title changes the display only;
// dragging a row writes the whole display order into the buffer. Column
// commands rebuild the grid; row commands patch it. Two clipboards (a row,
// a column) belong to the view and are never the system clipboard.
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
    void duplicateCurrentRow();
    void deleteSelectedRows();
    void insertColumnFromToolbar();
    void renameColumnFromToolbar();
    void moveColumnFromToolbar(int step);
    void deleteColumnFromToolbar();
    void deleteRows(const QList<int>& ids);

    // The rows of the selection, from the current cell's row to the other
    // end, in display order; empty without a current cell.
    QList<int> selectedRowIds() const;
    std::optional<int> currentColumn() const;
    std::optional<int> currentRowId() const;
    int displayIndexOfRowId(int id) const;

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

    // The filter row under the column titles: each column's field edits the
    // value of that column's condition (Contains unless the filter dialog
    // chose another kind), applied 300 ms after the last keystroke. Enter
    // and Escape go back to the grid, Tab and Shift+Tab to the neighbouring
    // field. F3 opens the current column's field.
    void editFilter(int column);
    void focusFilterRow();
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

    // Cells of the selection as lines of tab-separated values.
    // Whether Tab (or Shift with Tab) at `current` leaves the grid rather than
    // moving a cell: with Control always, else from the last cell onwards or
    // the first cell backwards, so the keyboard never stays caught inside.
    bool tabLeaves(const QKeyEvent* key, const QModelIndex& current) const;
    // Moves the focus to the next (or previous) control outside the grid.
    void leaveByTab(bool forward);
    QString copySelection() const;
    // Writes tab-separated lines from the current cell on.
    void pasteText(const QString& text);
    // Writes the whole display order into the buffer (a row drag).
    void applyDisplayOrder(const QList<int>& displayIds);

    bool hasCopiedRow() const { return _copiedRow.has_value(); }
    bool hasCopiedColumn() const { return _copiedColumn.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildGrid();
    void renameColumnAt(int column);
    void moveColumnAt(int column, int step);
    void newColumnAt(int position);
    void pasteColumn(int column, bool after);
    void insertRowRelative(int rowId, bool below);
    void placeNewRow(int newId, std::optional<int> besideId, bool after);
    void duplicateRow(int rowId);
    // Drag selection over the table and the frozen panes together.
    QList<QAbstractItemView*> cellViews() const;
    bool dragSelect(QAbstractItemView* view, QEvent* event);
    QModelIndex cellAtGlobal(QPoint global) const;
    void selectRange(const QModelIndex& anchor, const QModelIndex& other);
    void pasteRow(int rowId, bool below);
    void updateNameBox();
    void resetDisplayState();
    void placeFrozenColumns();
    void syncFrozenPanes();
    void placeFrozenPanes();
    CsvLetterHeader* makeHeader(QWidget* parent);
    QList<QHeaderView*> columnHeaders() const;
    void refreshColumnHeaders();
    void setSort(int column, Qt::SortOrder order);
    QList<int> displayedColumns() const;
    CsvLetterHeader* filterHost(int column) const;
    void placeFilterEditor();
    void styleFilterEditor();
    void applyFilterEditor();
    void closeFilterEditor(bool focusGrid);
    void leaveFilterEditor(int key);
    void askFilter(int column);
    void askVisibleColumns();
    void openMenu(const QList<std::pair<QString, bool>>& entries, const QList<int>& destructive,
        const QPoint& globalPos, std::function<void(int)> chosen, const QList<KitIcon>& icons = {});

    QPointer<CsvBuffer> _buffer;
    CsvTableModel* _model;
    CsvDisplayModel* _display;
    CsvGridView* _view;
    QLabel* _nameBox;
    QWidget* _hint = nullptr;
    int _gridEpoch = 0;
    std::optional<QStringList> _copiedRow;
    std::optional<std::pair<QString, QStringList>> _copiedColumn;
    std::function<void(const QString&, std::function<void(std::optional<QString>)>)> _askName;
    QPointer<QWidget> _menuAnchor;
    QList<int> _frozenStart;
    QList<int> _frozenEnd;
    CsvFrozenPane* _startPane = nullptr;
    CsvFrozenPane* _endPane = nullptr;
    int _sortColumn = -1;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
    QPointer<QLineEdit> _filterEdit;
    int _filterColumn = -1;
    bool _movingFilterEditor = false;
    QTimer _filterTimer;
    QPersistentModelIndex _dragAnchor;
    bool _dragMoved = false;
};
