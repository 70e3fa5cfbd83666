#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QWidget>

#include <optional>

class CsvBuffer;
class QLabel;
class QTableView;
class CsvGridView;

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
    void insertBufferRow(int position, const QStringList& values);
    void duplicateBufferRow(int id);
    void deleteBufferRow(int id);
    // The whole table changed shape (column commands, a row drag).
    void resetFromBuffer();

private:
    QPointer<CsvBuffer> _buffer;
};

// Display order only: sorting never reaches the buffer. Row numbers are
// display positions.
class CsvDisplayModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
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

    // Renames through the dialog; `askName` replaces the dialog in tests.
    void setNameAsker(
        std::function<void(const QString& current, std::function<void(std::optional<QString>)>)> ask);

    // Cells of the selection as lines of tab-separated values.
    QString copySelection() const;
    // Writes tab-separated lines from the current cell on.
    void pasteText(const QString& text);
    // Writes the whole display order into the buffer (a row drag).
    void applyDisplayOrder(const QList<int>& displayIds);

    bool hasCopiedRow() const { return _copiedRow.has_value(); }
    bool hasCopiedColumn() const { return _copiedColumn.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildGrid();
    void renameColumnAt(int column);
    void moveColumnAt(int column, int step);
    void newColumnAt(int position);
    void pasteColumn(int column, bool after);
    void insertRowRelative(int rowId, bool below);
    void pasteRow(int rowId, bool below);
    void updateNameBox();
    void openMenu(const QList<std::pair<QString, bool>>& entries, const QList<int>& destructive,
        const QPoint& globalPos, std::function<void(int)> chosen);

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
};
