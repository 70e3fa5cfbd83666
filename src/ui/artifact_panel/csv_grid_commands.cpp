#include "ui/artifact_panel/csv_grid_commands.h"

#include "data/artifacts/csv_buffer.h"
#include "ui/artifact_panel/csv_grid_models.h"

#include <algorithm>

CsvGridCommands::CsvGridCommands(CsvTableModel* model, CsvDisplayModel* display)
    : _model(model)
    , _display(display)
    , _reshape([model] { model->resetFromBuffer(); })
{ }

void CsvGridCommands::setReshape(std::function<void()> reshape)
{
    _reshape = std::move(reshape);
}

CsvBuffer* CsvGridCommands::buffer() const
{
    return _model->buffer();
}

void CsvGridCommands::reshape()
{
    if (_reshape)
        _reshape();
}

// ---- Columns ---------------------------------------------------------------

void CsvGridCommands::insertColumn(int position)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    table->insertColumn(position, QStringLiteral("column_") + QString::number(table->columnCount() + 1));
    reshape();
}

void CsvGridCommands::moveColumn(int column, int step)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    const int count = table->columnCount();
    const int target = column + step;
    if (column < 0 || column >= count || target < 0 || target >= count)
        return;
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order << i;
    order.removeAt(column);
    order.insert(target, column);
    table->reorderColumns(order);
    reshape();
}

void CsvGridCommands::renameColumn(int column, const QString& name)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    table->renameColumn(column, trimmed);
    reshape();
}

void CsvGridCommands::deleteColumn(int column)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    // The only column is kept by the buffer; the reshape runs all the same.
    table->deleteColumn(column);
    reshape();
}

void CsvGridCommands::copyColumn(int column)
{
    CsvBuffer* table = buffer();
    if (table && column >= 0 && column < table->columnCount())
        _copiedColumn = std::make_pair(table->headers().at(column), table->columnCells(column));
}

void CsvGridCommands::pasteColumn(int column, bool after)
{
    CsvBuffer* table = buffer();
    if (!table || !_copiedColumn)
        return;
    table->insertColumn(
        column + (after ? 1 : 0), _copiedColumn->first + QStringLiteral(" (copy)"), _copiedColumn->second);
    reshape();
}

// ---- Rows ------------------------------------------------------------------

void CsvGridCommands::placeNewRow(int newId, std::optional<int> besideId, bool after)
{
    // A sorted display keeps the new row beside the one it was added next
    // to rather than where the sort would put it.
    if (newId >= 0)
        _display->placeRow(newId, besideId, after);
}

void CsvGridCommands::insertRow(int rowId, bool below)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    const int position = table->indexOfRowId(rowId);
    if (position < 0)
        return;
    placeNewRow(_model->insertBufferRow(position + (below ? 1 : 0), {}), rowId, below);
}

void CsvGridCommands::appendRow()
{
    if (CsvBuffer* table = buffer())
        placeNewRow(_model->insertBufferRow(table->rowCount(), {}), std::nullopt, true);
}

void CsvGridCommands::duplicateRow(int rowId)
{
    placeNewRow(_model->duplicateBufferRow(rowId), rowId, true);
}

void CsvGridCommands::copyRow(int rowId)
{
    CsvBuffer* table = buffer();
    if (!table)
        return;
    const int position = table->indexOfRowId(rowId);
    if (position >= 0)
        _copiedRow = table->rowAt(position).cells();
}

void CsvGridCommands::pasteRow(int rowId, bool below)
{
    CsvBuffer* table = buffer();
    if (!table || !_copiedRow)
        return;
    const int position = table->indexOfRowId(rowId);
    if (position < 0)
        return;
    QStringList values = *_copiedRow;
    while (values.size() > table->columnCount())
        values.removeLast();
    placeNewRow(_model->insertBufferRow(position + (below ? 1 : 0), values), rowId, below);
}

void CsvGridCommands::deleteRows(const QList<int>& ids)
{
    if (!buffer() || ids.isEmpty())
        return;
    for (const int id : ids) {
        if (displayIndexOfRowId(id) < 0)
            continue;
        _model->deleteBufferRow(id);
    }
}

bool CsvGridCommands::applyRowOrder(const QList<int>& displayIds)
{
    CsvBuffer* table = buffer();
    // A filtered display does not hold every row: its order is not the
    // table's, and nothing is written.
    if (!table || displayIds.size() != table->rowCount())
        return false;
    emit _model->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    table->reorderRowsByIds(displayIds);
    emit _model->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

int CsvGridCommands::displayIndexOfRowId(int id) const
{
    CsvBuffer* table = buffer();
    if (!table)
        return -1;
    const int source = table->indexOfRowId(id);
    if (source < 0)
        return -1;
    return _display->mapFromSource(_model->index(source, 0)).row();
}

QList<int> CsvGridCommands::rowIds(const QModelIndex& current, const QItemSelection& selection) const
{
    if (!current.isValid())
        return {};
    int first = current.row();
    int last = current.row();
    const QModelIndexList selected = selection.indexes();
    for (const QModelIndex& index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    QList<int> ids;
    for (int row = first; row <= last; ++row)
        ids << _display->index(row, 0).data(CsvTableModel::RowIdRole).toInt();
    return ids;
}

// ---- Clipboard text --------------------------------------------------------

QString CsvGridCommands::copyText(
    const QModelIndex& current, const QItemSelection& selection, const QList<int>& shownColumns) const
{
    QModelIndexList cells = selection.indexes();
    if (cells.isEmpty() && current.isValid())
        cells << current;
    // Columns as they are shown (frozen ones stand apart from their table
    // place), hidden ones left out.
    int top = -1, bottom = -1;
    qsizetype first = -1, last = -1;
    for (const QModelIndex& index : cells) {
        const qsizetype at = shownColumns.indexOf(index.column());
        top = top < 0 ? index.row() : std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        if (at < 0)
            continue;
        first = first < 0 ? at : std::min(first, at);
        last = std::max(last, at);
    }
    if (top < 0)
        return {};
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList values;
        for (qsizetype c = first; c >= 0 && c <= last; ++c)
            values << _display->index(r, shownColumns.at(c)).data(Qt::DisplayRole).toString();
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void CsvGridCommands::paste(const QString& text, const QModelIndex& current, const QItemSelection& selection,
    const QList<int>& shownColumns)
{
    if (!current.isValid() || text.isEmpty())
        return;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> block;
    qsizetype blockWidth = 0;
    for (const QString& line : lines) {
        block << line.split(QLatin1Char('\t'));
        blockWidth = std::max(blockWidth, block.last().size());
    }
    // Values go rightwards in display order over the visible columns only.
    const QList<int>& columns = shownColumns;
    int firstRow = current.row();
    int firstColumn = int(columns.indexOf(current.column()));
    if (firstColumn < 0)
        return;
    qsizetype height = block.size();
    qsizetype width = blockWidth;
    // Over a selected range the block repeats until it fills the range.
    const QModelIndexList selected = selection.indexes();
    if (selected.size() > 1 && selection.contains(current)) {
        int top = current.row(), bottom = top, left = firstColumn, right = left;
        for (const QModelIndex& index : selected) {
            const int at = int(columns.indexOf(index.column()));
            if (at < 0)
                continue;
            top = std::min(top, index.row());
            bottom = std::max(bottom, index.row());
            left = std::min(left, at);
            right = std::max(right, at);
        }
        firstRow = top;
        firstColumn = left;
        height = std::max<qsizetype>(height, bottom - top + 1);
        width = std::max<qsizetype>(width, right - left + 1);
    }
    const int rows = _display->rowCount();
    for (int i = 0; i < height && firstRow + i < rows; ++i) {
        const QStringList& values = block.at(i % block.size());
        for (int j = 0; j < width && firstColumn + j < columns.size(); ++j) {
            // A short line of the block leaves its missing cells alone.
            if (j % blockWidth >= values.size())
                continue;
            _display->setData(_display->index(firstRow + i, columns.at(firstColumn + j)),
                values.at(j % blockWidth), Qt::EditRole);
        }
    }
}
