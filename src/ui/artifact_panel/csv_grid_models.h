#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <optional>

class CsvBuffer;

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
