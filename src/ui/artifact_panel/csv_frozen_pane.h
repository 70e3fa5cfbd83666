#pragma once

#include <QTableView>

#include <functional>

// Frozen columns kept in place while the grid scrolls sideways: a table laid
// over one edge of the grid's scrolling table (the start or the end of its
// viewport, title rows included), showing only the frozen columns of that
// side. It shares the table's model and selection, scrolls up
// and down with it and moves the current cell by the table's own order, so
// the arrows and Tab cross between the pinned and the scrolling columns. The
// pinned columns are still laid out in the table underneath; they are edited
// here, where they can be seen.
class CsvFrozenPane : public QTableView {
    Q_OBJECT
public:
    enum class Side { start, end };
    using Navigation = QAbstractItemView::CursorAction;
    using QTableView::edit;

    // `header` becomes the pane's column header.
    CsvFrozenPane(QTableView* table, Side side, QHeaderView* header);

    Side side() const { return _side; }
    // Shows exactly these columns, in this order, at the table's widths;
    // none hides the pane.
    void setColumns(const QList<int>& columns);
    const QList<int>& columns() const { return _columns; }
    bool showsColumn(int logical) const { return _columns.contains(logical); }
    // The width of the shown columns together.
    int columnsWidth() const;
    // Lays the pane over its edge of the table's viewport (an end pane over
    // its columns when the table is narrower than the viewport), at most
    // `maxWidth` wide. Narrower than its columns, the pane scrolls them
    // sideways on its own: a scroll bar over the table's, the wheel sideways
    // (or with Shift), and the current cell brought into sight.
    void place(int maxWidth);
    bool scrollsSideways() const;

    // The table's cursor movement, so the current cell leaves the pane by
    // the table's column order.
    std::function<QModelIndex(Navigation, Qt::KeyboardModifiers)> moveCursorVia;
    // Keys the grid handles itself (clipboard, Enter) while no editor is open.
    std::function<bool(QKeyEvent*)> gridKeys;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void applyColumns();

    QTableView* _table;
    Side _side;
    QList<int> _columns;
    QWidget* _edge;
};
