#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QTableView;

// The document-style data grid shared by the CSV grid and the workbook
// viewer: rows 32 high, column titles 36, columns 160 wide (at least 80),
// resized by dragging, grid lines in the document grid-line colour, every
// other row striped on the document canvas (the first, third and so on in
// display order). With `editable` the current row is faintly tinted and the
// current cell framed in the accent colour; without, the frame is in the
// grid-line colour. Called again on a theme change; call it first before
// the view gets a large model.
void applyAiryGridConfig(QTableView* view, bool editable);

// Shows a cell's whole value in the kit's tooltip bubble once the pointer
// has rested on the cell for 400 ms, above the cell (below it at the top of
// the window), in place of the toolkit's item tooltips.
void installCellHoverTooltips(QAbstractItemView* view);

// Draws a cell's value on one line, cut with an ellipsis, over the row's
// stripe, the grid's current-row tint and cell frame; the whole value shows
// on hover (installCellHoverTooltips, which the delegate installs on its
// view).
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
