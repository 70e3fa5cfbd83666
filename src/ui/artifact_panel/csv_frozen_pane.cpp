#include "ui/artifact_panel/csv_frozen_pane.h"

#include "ui/artifact_panel/grid_config.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kEdgeWidth = 5;

// The seam between pinned and scrolling columns: a line on the pane's side
// and a short shadow falling over the scrolling columns.
class FrozenEdge : public QWidget {
public:
    FrozenEdge(CsvFrozenPane::Side side, QWidget* parent)
        : QWidget(parent)
        , _side(side)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool start = _side == CsvFrozenPane::Side::start;
        QLinearGradient shade(start ? 0 : width(), 0, start ? width() : 0, 0);
        shade.setColorAt(
            0, AppTheme::withAlpha(QColor(AppTheme::shadowInk), AppTheme::isDark(this) ? 0.35 : 0.10));
        shade.setColorAt(1, Qt::transparent);
        p.fillRect(rect(), shade);
        p.fillRect(
            start ? QRect(0, 0, 1, height()) : QRect(width() - 1, 0, 1, height()), AppTheme::bdrMedium(this));
    }

private:
    CsvFrozenPane::Side _side;
};

} // namespace

CsvFrozenPane::CsvFrozenPane(QTableView* table, Side side, QHeaderView* header)
    : QTableView(table)
    , _table(table)
    , _side(side)
    , _edge(new FrozenEdge(side, table))
{
    setObjectName(side == Side::start ? QStringLiteral("csvFrozenStart") : QStringLiteral("csvFrozenEnd"));
    setHorizontalHeader(header);
    applyAiryGridConfig(this, true);
    setModel(table->model());
    setSelectionModel(table->selectionModel());
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(table->selectionMode());
    setSelectionBehavior(table->selectionBehavior());
    setEditTriggers(table->editTriggers());
    setContextMenuPolicy(table->contextMenuPolicy());
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(table->verticalScrollMode());

    // Up and down together with the table.
    QScrollBar* mine = verticalScrollBar();
    QScrollBar* theirs = table->verticalScrollBar();
    connect(theirs, &QScrollBar::valueChanged, mine, &QScrollBar::setValue);
    connect(mine, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue);
    connect(theirs, &QScrollBar::rangeChanged, this, [mine, theirs] { mine->setValue(theirs->value()); });
    // A reset model shows every column again: hide the others once more.
    connect(table->model(), &QAbstractItemModel::modelReset, this, &CsvFrozenPane::applyColumns,
        Qt::QueuedConnection);
    connect(table->model(), &QAbstractItemModel::columnsInserted, this, &CsvFrozenPane::applyColumns,
        Qt::QueuedConnection);
    hide();
    _edge->hide();
}

void CsvFrozenPane::setColumns(const QList<int>& columns)
{
    _columns = columns;
    applyColumns();
}

void CsvFrozenPane::applyColumns()
{
    QHeaderView* header = horizontalHeader();
    QHeaderView* tableHeader = _table->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        const bool shown = _columns.contains(logical);
        if (shown)
            header->resizeSection(logical, tableHeader->sectionSize(logical));
        header->setSectionHidden(logical, !shown);
    }
    for (int i = 0; i < _columns.size(); ++i) {
        const int logical = _columns.at(i);
        if (logical < header->count())
            header->moveSection(header->visualIndex(logical), i);
    }
    horizontalScrollBar()->setValue(0);
}

int CsvFrozenPane::columnsWidth() const
{
    int width = 0;
    for (const int logical : _columns)
        width += horizontalHeader()->sectionSize(logical);
    return width;
}

void CsvFrozenPane::place(int maxWidth)
{
    const int width = std::min(columnsWidth(), maxWidth);
    if (_columns.isEmpty() || width <= 0) {
        hide();
        _edge->hide();
        return;
    }
    const QRect viewport = _table->viewport()->geometry();
    const int headerHeight = _table->horizontalHeader()->height();
    // A cut pane takes a scroll bar of its own below its rows, over the
    // table's, so its rows stay level with the table's.
    const bool cut = width < columnsWidth();
    setHorizontalScrollBarPolicy(cut ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = cut ? horizontalScrollBar()->sizeHint().height() : 0;
    int x = viewport.left();
    if (_side == Side::end) {
        // At the viewport's right edge, or right after the table's last
        // columns when they do not reach it.
        const int natural = viewport.left() + _table->columnViewportPosition(_columns.first());
        x = std::max(viewport.left(), std::min(viewport.right() + 1 - width, natural));
    }
    setGeometry(x, viewport.top() - headerHeight, width, viewport.height() + headerHeight + bar);
    // The sideways range now, not once the header's own update comes round
    // (a column frozen into a pane of the same width would stay short of it).
    updateGeometries();
    verticalScrollBar()->setValue(_table->verticalScrollBar()->value());
    show();
    raise();
    const int edgeX = _side == Side::start ? x + width : x - kEdgeWidth;
    _edge->setGeometry(edgeX, viewport.top() - headerHeight, kEdgeWidth, viewport.height() + headerHeight);
    _edge->show();
    _edge->raise();
}

QModelIndex CsvFrozenPane::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    return moveCursorVia ? moveCursorVia(action, modifiers) : QTableView::moveCursor(action, modifiers);
}

bool CsvFrozenPane::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Cells of the scrolling columns are edited in the table.
    if (index.isValid() && !showsColumn(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void CsvFrozenPane::keyPressEvent(QKeyEvent* event)
{
    if (state() != QAbstractItemView::EditingState && gridKeys && gridKeys(event))
        return;
    QTableView::keyPressEvent(event);
}

bool CsvFrozenPane::scrollsSideways() const
{
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void CsvFrozenPane::wheelEvent(QWheelEvent* event)
{
    // Sideways over a cut pane, the pane's own columns scroll.
    const QPoint delta = event->angleDelta();
    const bool sideways = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    if (scrollsSideways() && sideways) {
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        event->accept();
        return;
    }
    // Otherwise the table scrolls (both ways); the pane follows it.
    QCoreApplication::sendEvent(_table->viewport(), event);
}

void CsvFrozenPane::focusInEvent(QFocusEvent* event)
{
    // Focus alone never picks a cell.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}
