#pragma once

#include <QStyledItemDelegate>

class QTableView;

// The document-style data grid shared by the CSV grid and the workbook
// viewer: rows 32 high, column titles 36, columns 160 wide (at least 80),
// resized by dragging, grid lines in the document grid-line colour, every
// other row striped on the document canvas. With `editable` the current
// row is faintly tinted and the current cell framed in the accent colour;
// without, the frame is in the grid-line colour.
void applyAiryGridConfig(QTableView* view, bool editable);

// Draws a cell's value on one line, cut with an ellipsis, over the grid's
// current-row tint and cell frame; the whole value is the cell's tooltip
// (the model answers Qt::ToolTipRole with it).
class HoverTooltipCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HoverTooltipCellDelegate(QTableView* view, bool editable);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QTableView* view() const { return _view; }

private:
    QTableView* _view;
    bool _editable;
};
