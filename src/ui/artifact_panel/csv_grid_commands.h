#pragma once

#include <QItemSelection>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class CsvBuffer;
class CsvDisplayModel;
class CsvTableModel;

// The row and column commands of the CSV grid and its two clipboards (a row,
// a column), which are never the system clipboard. They work on the table
// model and its display: rows are named by id, columns by their table index,
// and where a command reads a selection it is given as ranges of the display
// model with the current cell, and the columns as shown (display order,
// hidden ones left out), so no view is needed. Unknown ids and indexes do
// nothing. The models outlive the commands.
//
// Row commands patch the model; column commands change the table's shape
// and then call the reshape step (see setReshape).
class CsvGridCommands {
public:
    CsvGridCommands(CsvTableModel* model, CsvDisplayModel* display);

    // What follows a column command: the model is reset by default; a grid
    // rebuilds itself there (which resets the model with its display). It
    // runs after the buffer changed, and only when a command ran.
    void setReshape(std::function<void()> reshape);

    // Columns. A new column is named after the count ("column_4").
    void insertColumn(int position);
    void moveColumn(int column, int step);
    // Blank names (once trimmed) change nothing.
    void renameColumn(int column, const QString& name);
    void deleteColumn(int column);
    void copyColumn(int column);
    // A copy of the copied column (its title marked "(copy)") before or
    // after `column`; nothing before a copy.
    void pasteColumn(int column, bool after);
    bool hasCopiedColumn() const { return _copiedColumn.has_value(); }

    // Rows. While sorted, a row added beside a row stands beside it.
    void insertRow(int rowId, bool below);
    // A row after the last one (an empty table's first row).
    void appendRow();
    void duplicateRow(int rowId);
    void copyRow(int rowId);
    // The copied values by position, cut to the table's width.
    void pasteRow(int rowId, bool below);
    bool hasCopiedRow() const { return _copiedRow.has_value(); }
    // Rows the display hides are left alone.
    void deleteRows(const QList<int>& ids);
    // Writes a whole display order (every row's id) into the buffer; an
    // order without every row (a filtered display) writes nothing. True
    // when written.
    bool applyRowOrder(const QList<int>& displayIds);

    // The display row of a row id, -1 when the display hides it.
    int displayIndexOfRowId(int id) const;
    // The rows of the selection, from the current cell's row to the other
    // end, in display order; empty without a current cell.
    QList<int> rowIds(const QModelIndex& current, const QItemSelection& selection) const;

    // Cells of the selection (the current cell without one) as lines of
    // tab-separated values, over the shown columns the selection spans.
    QString copyText(
        const QModelIndex& current, const QItemSelection& selection, const QList<int>& shownColumns) const;
    // Writes tab-separated lines from the current cell on, rightwards over
    // the shown columns; over a selected range the block repeats until it
    // fills the range. Never past the last shown row or column.
    void paste(const QString& text, const QModelIndex& current, const QItemSelection& selection,
        const QList<int>& shownColumns);

private:
    CsvBuffer* buffer() const;
    void placeNewRow(int newId, std::optional<int> besideId, bool after);
    void reshape();

    CsvTableModel* _model;
    CsvDisplayModel* _display;
    std::function<void()> _reshape;
    std::optional<QStringList> _copiedRow;
    std::optional<std::pair<QString, QStringList>> _copiedColumn;
};
