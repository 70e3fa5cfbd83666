#pragma once

#include "ui/kit/elegant_table_sort.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QVariant>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

class QScrollBar;
class QTimer;

// How wide a column is: its cells' intrinsic width, a fixed width, or a share
// of what the content-sized and fixed columns and the gaps leave.
struct ElegantColumnSize {
    enum class Kind { content, fixed, flex };
    Kind kind = Kind::flex;
    qreal value = 1; // logical width (fixed) or share (flex)

    static constexpr ElegantColumnSize content() { return { Kind::content, 0 }; }
    static constexpr ElegantColumnSize fixed(qreal width) { return { Kind::fixed, width }; }
    static constexpr ElegantColumnSize flex(int share) { return { Kind::flex, qreal(qMax(1, share)) }; }
};

// A spot inside a painted cell that answers the pointer by itself: a
// tooltip after its own delay, a click of its own instead of the row's.
struct ElegantCellSpot {
    QString tooltip; // empty: none
    int tooltipDelayMs = 500;
    bool clickable = false;
};

// One column, over row indexes. A cell shows `text(row)` on one line (elided)
// unless `paint` draws it; `contentWidth` gives a painted cell's intrinsic
// width for content sizing. With `sortValue` the header label is clickable.
struct ElegantTableColumn {
    QString label;
    std::function<QString(int row)> text;
    std::function<void(QPainter& painter, const QRectF& cell, int row, const QWidget* context)> paint;
    std::function<qreal(int row, const QWidget* context)> contentWidth;
    std::function<QVariant(int row)> sortValue;
    ElegantColumnSize size = ElegantColumnSize::flex(1);
    Qt::Alignment align = Qt::AlignLeft;
    // The spot under `pos` (widget coordinates) in the row's cell `cell`, or none.
    std::function<std::optional<ElegantCellSpot>(int row, const QRectF& cell, const QPointF& pos)> hitTest;
    // A click on a clickable spot, with the cell's rectangle (widget coordinates).
    std::function<void(int row, const QRectF& cell, const QPointF& pos)> click;
};

struct TableStyle {
    qreal radius = 6;
    KitInsets headerPadding = KitInsets::symmetric(16, 12);
    KitInsets rowPadding = KitInsets::symmetric(16, 12);
    qreal cellGap = 12;
    qreal headerFill = 0.04; // subtle overlay strength
    qreal hoverFill = 0.05; // subtle overlay strength
    qreal stripeAlpha = 0.025; // black on odd rows
    qreal chevron = 14;
    qreal chevronGap = 4;
    TextSpec header { 14, 600, 0.2, 1.4 };
    TextSpec cell { 14, 400, 0.2, 1.4 };
    TextSpec empty { 14, 400, 0.2, 1.4 };
    qreal emptyGap = 24;
    int contentSample = 2000; // rows measured for content-sized columns
};

namespace TableStyles {
inline constexpr TableStyle standard {};
} // namespace TableStyles

// A data table in a card: a header of column labels (a sortable one cycles
// unsorted → descending → ascending → unsorted on click and reports the new
// sort through sortRequested; the owner applies it with setSort and reorders
// its rows) and one row per item, every second one striped, the hovered one
// shaded. Rows are painted, never built as widgets, and only those in view:
// a table of any length scrolls without delay (inside a scroll area, or by
// itself when it is given less height than it needs). A click, or Enter on
// the current row, emits rowActivated(row); Up/Down/Home/End/PageUp/PageDown
// move the current row.
class ElegantTable : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantTable(QWidget* parent = nullptr, const TableStyle& style = TableStyles::standard);

    void setColumns(const QList<ElegantTableColumn>& columns);
    const QList<ElegantTableColumn>& columns() const { return _columns; }
    void setRowCount(int rows);
    int rowCount() const { return _rows; }
    void setRowLabel(std::function<QString(int row)> label) { _rowLabel = std::move(label); }
    QString rowLabel(int row) const;
    void setSort(std::optional<ElegantTableSort> sort);
    std::optional<ElegantTableSort> sort() const { return _sort; }
    // The sort a click on `column` asks for from the current one.
    std::optional<ElegantTableSort> nextSort(int column) const;

    int currentRow() const { return _current; }
    void setCurrentRow(int row);
    int hoveredRow() const { return _hovered; }

    // Geometry (device pixels, widget coordinates).
    qreal headerHeight() const;
    qreal rowHeight() const;
    QList<qreal> columnWidths(qreal width) const;
    QRectF cellRect(int row, int column) const;
    QRectF headerCellRect(int column) const;
    int rowAt(const QPointF& pos) const;
    int headerColumnAt(const QPointF& pos) const;
    // The body column under `pos`, or -1.
    int columnAt(const QPointF& pos) const;
    // The spot of a column's hit test under `pos`, if any.
    std::optional<ElegantCellSpot> spotAt(const QPointF& pos) const;
    // The tooltip waiting to show or shown, and its delay (tests).
    QString pendingTooltip() const { return _tipText; }
    int pendingTooltipDelay() const;
    // The background a row is painted with (transparent for none).
    QColor rowBackground(int row) const;
    // Rows painted by the last paint (first, last), for checks of virtualisation.
    std::pair<int, int> lastPaintedRows() const { return _lastPainted; }
    // Drops cached cell measurements (the data changed in place).
    void invalidateData();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void sortRequested(std::optional<ElegantTableSort> sort);
    void rowActivated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void zoomChanged() override;
    void themeChanged() override;

private:
    void styleScrollBar();
    qreal contentHeight() const;
    qreal bodyTop() const; // y of row 0 in widget coordinates, with internal scrolling
    bool scrollsInternally() const;
    qreal naturalWidth(int column) const;
    void ensureRowVisible(int row);
    void updateScrollBar();
    void paintCell(QPainter& p, int row, int column, const QRectF& cell) const;

    TableStyle _style;
    QList<ElegantTableColumn> _columns;
    int _rows = 0;
    std::function<QString(int)> _rowLabel;
    std::optional<ElegantTableSort> _sort;
    int _hovered = -1;
    int _pressedRow = -1;
    int _pressedHeader = -1;
    int _current = -1;
    mutable QList<qreal> _natural; // cached intrinsic widths (logical)
    mutable bool _naturalDirty = true;
    QScrollBar* _scroll;
    std::pair<int, int> _lastPainted { -1, -1 };
    QTimer* _tipTimer = nullptr;
    QString _tipText;
    QPoint _tipAt;
    int _pressedColumn = -1;
};

// A table over a list of items of type T, which sorts itself: a sort request
// reorders the shown items by the column's sort value (stable; unsorted gives
// the given order back) and marks the column.
template<typename T> class ElegantTableOf : public ElegantTable {
public:
    struct Column {
        QString label;
        std::function<QString(const T&)> text;
        std::function<QVariant(const T&)> sortValue;
        ElegantColumnSize size = ElegantColumnSize::flex(1);
        Qt::Alignment align = Qt::AlignLeft;
    };

    explicit ElegantTableOf(QWidget* parent = nullptr)
        : ElegantTable(parent)
    {
        QObject::connect(this, &ElegantTable::sortRequested, this,
            [this](std::optional<ElegantTableSort> s) { applySort(s); });
    }

    void setTableColumns(const QList<Column>& columns)
    {
        _typed = columns;
        QList<ElegantTableColumn> cols;
        for (int c = 0; c < columns.size(); ++c) {
            ElegantTableColumn col;
            col.label = columns[c].label;
            col.size = columns[c].size;
            col.align = columns[c].align;
            col.text = [this, c](int row) { return _typed[c].text ? _typed[c].text(item(row)) : QString(); };
            if (columns[c].sortValue)
                col.sortValue = [this, c](int row) { return _typed[c].sortValue(item(row)); };
            cols.append(col);
        }
        setColumns(cols);
    }

    void setItems(QList<T> items)
    {
        _items = std::move(items);
        _order.resize(size_t(_items.size()));
        std::iota(_order.begin(), _order.end(), 0);
        setRowCount(int(_items.size()));
        applySort(sort());
    }

    // The item shown in row `row`.
    const T& item(int row) const { return _items[_order[size_t(row)]]; }
    const QList<T>& items() const { return _items; }

    void applySort(std::optional<ElegantTableSort> s)
    {
        std::iota(_order.begin(), _order.end(), 0);
        if (s && s->column >= 0 && s->column < _typed.size() && _typed[s->column].sortValue) {
            const auto& value = _typed[s->column].sortValue;
            std::vector<QVariant> keys(_items.size());
            for (qsizetype i = 0; i < _items.size(); ++i)
                keys[size_t(i)] = value(_items[i]);
            const bool asc = s->direction == ElegantSortDirection::ascending;
            std::stable_sort(_order.begin(), _order.end(), [&](int a, int b) {
                const auto order = QVariant::compare(keys[size_t(a)], keys[size_t(b)]);
                return asc ? order == QPartialOrdering::Less : order == QPartialOrdering::Greater;
            });
        }
        setSort(s);
        invalidateData();
    }

private:
    QList<Column> _typed;
    QList<T> _items;
    std::vector<int> _order;
};
