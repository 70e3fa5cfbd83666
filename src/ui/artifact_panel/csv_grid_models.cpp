#include "ui/artifact_panel/csv_grid_models.h"

#include "data/artifacts/csv_buffer.h"

#include <algorithm>
#include <limits>

CsvTableModel::CsvTableModel(CsvBuffer* buffer, QObject* parent)
    : QAbstractTableModel(parent)
    , _buffer(buffer)
{ }

CsvBuffer* CsvTableModel::buffer() const
{
    return _buffer;
}

int CsvTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !_buffer ? 0 : _buffer->rowCount();
}

int CsvTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !_buffer ? 0 : _buffer->columnCount();
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const
{
    if (!_buffer || !index.isValid() || index.row() >= _buffer->rowCount())
        return {};
    const CsvRow& row = _buffer->rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return row.cell(index.column());
    case RowIdRole:
        return row.id;
    default:
        return {};
    }
}

bool CsvTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!_buffer || !index.isValid() || role != Qt::EditRole)
        return false;
    const CsvRow& row = _buffer->rowAt(index.row());
    const QString text = value.isNull() ? QString() : value.toString();
    if (index.column() < row.cellCount() && row.cell(index.column()) == text)
        return true;
    _buffer->setCellById(row.id, index.column(), text);
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !_buffer)
        return {};
    if (orientation == Qt::Horizontal)
        return section < _buffer->columnCount() ? _buffer->headers().at(section) : QVariant();
    return section + 1;
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

int CsvTableModel::insertBufferRow(int position, const QStringList& values)
{
    if (!_buffer)
        return -1;
    position = std::clamp(position, 0, _buffer->rowCount());
    beginInsertRows({}, position, position);
    const int id = _buffer->insertRow(position, values).id;
    endInsertRows();
    return id;
}

int CsvTableModel::duplicateBufferRow(int id)
{
    if (!_buffer)
        return -1;
    const int position = _buffer->indexOfRowId(id);
    if (position < 0)
        return -1;
    beginInsertRows({}, position + 1, position + 1);
    const CsvRow* copy = _buffer->duplicateRow(id);
    endInsertRows();
    return copy ? copy->id : -1;
}

void CsvTableModel::deleteBufferRow(int id)
{
    if (!_buffer)
        return;
    const int position = _buffer->indexOfRowId(id);
    if (position < 0)
        return;
    beginRemoveRows({}, position, position);
    _buffer->deleteRowById(id);
    endRemoveRows();
}

void CsvTableModel::resetFromBuffer()
{
    beginResetModel();
    endResetModel();
}

QVariant CsvDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void CsvDisplayModel::sort(int column, Qt::SortOrder order)
{
    const bool held = !_heldPlaces.isEmpty();
    _heldPlaces.clear();
    QSortFilterProxyModel::sort(column, order);
    // The same column and order again: sorted afresh all the same.
    if (held)
        invalidate();
}

bool CsvDisplayModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (_heldPlaces.isEmpty())
        return QSortFilterProxyModel::lessThan(left, right);
    constexpr int unplaced = std::numeric_limits<int>::max();
    const int a = _heldPlaces.value(left.data(CsvTableModel::RowIdRole).toInt(), unplaced);
    const int b = _heldPlaces.value(right.data(CsvTableModel::RowIdRole).toInt(), unplaced);
    // A descending sort asks with the sides swapped; places run top down
    // either way.
    return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
}

void CsvDisplayModel::placeRow(int id, std::optional<int> besideId, bool after)
{
    QAbstractItemModel* source = sourceModel();
    const int column = sortColumn();
    if (!source || column < 0)
        return;
    // Every row in the order the sort gives: the shown order when nothing
    // is hidden; otherwise sorted here, hidden rows too, so a filter reset
    // later finds them where the sort put them (ties in table order, as the
    // proxy breaks them).
    QList<int> rows;
    rows.reserve(source->rowCount());
    if (rowCount() == source->rowCount()) {
        for (int row = 0; row < rowCount(); ++row)
            rows << mapToSource(index(row, 0)).row();
    } else {
        for (int row = 0; row < source->rowCount(); ++row)
            rows << row;
        const auto less = [this, source, column](int a, int b) {
            return lessThan(source->index(a, column), source->index(b, column));
        };
        if (sortOrder() == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    }
    QList<int> ids;
    ids.reserve(rows.size());
    qsizetype at = -1;
    qsizetype afterShown = 0;
    for (const int row : rows) {
        const QModelIndex index = source->index(row, 0);
        const int rowId = index.data(CsvTableModel::RowIdRole).toInt();
        if (rowId == id)
            continue;
        const bool shown = mapFromSource(index).isValid();
        if (besideId && rowId == *besideId && shown)
            at = ids.size() + (after ? 1 : 0);
        ids << rowId;
        if (shown)
            afterShown = ids.size();
    }
    ids.insert(at < 0 ? afterShown : at, id);
    _heldPlaces.clear();
    for (qsizetype i = 0; i < ids.size(); ++i)
        _heldPlaces.insert(ids.at(i), int(i));
    invalidate();
}

bool CsvColumnFilter::matches(const QString& cell) const
{
    switch (type) {
    case Type::contains:
        return cell.contains(value, Qt::CaseInsensitive);
    case Type::equals:
        return cell.compare(value, Qt::CaseInsensitive) == 0;
    case Type::startsWith:
        return cell.startsWith(value, Qt::CaseInsensitive);
    case Type::endsWith:
        return cell.endsWith(value, Qt::CaseInsensitive);
    case Type::greaterThan:
    case Type::atLeast:
    case Type::lessThan:
    case Type::atMost:
        break;
    }
    bool cellIsNumber = false;
    bool valueIsNumber = false;
    const double cellNumber = cell.trimmed().toDouble(&cellIsNumber);
    const double valueNumber = value.trimmed().toDouble(&valueIsNumber);
    int order = 0;
    if (cellIsNumber && valueIsNumber)
        order = cellNumber < valueNumber ? -1 : (cellNumber > valueNumber ? 1 : 0);
    else
        order = cell.compare(value, Qt::CaseInsensitive);
    switch (type) {
    case Type::greaterThan:
        return order > 0;
    case Type::atLeast:
        return order >= 0;
    case Type::lessThan:
        return order < 0;
    default:
        return order <= 0;
    }
}

QString CsvColumnFilter::label(Type type)
{
    switch (type) {
    case Type::contains:
        return QStringLiteral("Contains");
    case Type::equals:
        return QStringLiteral("Equals");
    case Type::startsWith:
        return QStringLiteral("Starts with");
    case Type::endsWith:
        return QStringLiteral("Ends with");
    case Type::greaterThan:
        return QStringLiteral("Greater than");
    case Type::atLeast:
        return QStringLiteral("Greater than or equal to");
    case Type::lessThan:
        return QStringLiteral("Less than");
    case Type::atMost:
        return QStringLiteral("Less than or equal to");
    }
    return {};
}

QList<CsvColumnFilter::Type> CsvColumnFilter::types()
{
    return { Type::contains, Type::equals, Type::startsWith, Type::endsWith, Type::greaterThan, Type::atLeast,
        Type::lessThan, Type::atMost };
}

void CsvDisplayModel::setFilters(const QList<CsvColumnFilter>& filters)
{
    _filters = filters;
    invalidateFilter();
}

bool CsvDisplayModel::isColumnFiltered(int column) const
{
    return std::any_of(_filters.begin(), _filters.end(),
        [column](const CsvColumnFilter& filter) { return filter.column == column || filter.column < 0; });
}

bool CsvDisplayModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return true;
    const int columns = source->columnCount(sourceParent);
    auto cellAt = [&](int column) {
        return source->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
    };
    for (const CsvColumnFilter& filter : _filters) {
        bool met = false;
        if (filter.column < 0) {
            for (int c = 0; c < columns && !met; ++c)
                met = filter.matches(cellAt(c));
        } else {
            met = filter.column < columns && filter.matches(cellAt(filter.column));
        }
        if (!met)
            return false;
    }
    return true;
}
