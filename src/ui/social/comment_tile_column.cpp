#include "ui/social/comment_tile_column.h"

#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rows built per idle step: a few milliseconds, well inside a frame (a
// row's first measuring and laying out is most of it).
constexpr int commentColumnBatch = 2;
// The shortest a row is (one line of text, no reply box), at zoom 1.
constexpr int commentColumnShortestRow = 64;

// The widgets under `row` that take Tab, in their focus-chain order.
QList<QWidget*> commentColumnTabStops(QWidget* row)
{
    QList<QWidget*> stops;
    if (row->focusPolicy() & Qt::TabFocus)
        stops << row;
    for (QWidget* w = row->nextInFocusChain(); w && w != row && row->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    }
    return stops;
}

} // namespace

CommentTileColumn::CommentTileColumn(QList<RowFactory> rows, int buildNow, QWidget* parent)
    : QWidget(parent)
    , _factories(std::move(rows))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    buildUpTo(buildNow);
}

int CommentTileColumn::firstScreenRows(const QWidget* owner, int viewHeight)
{
    // The view and a screen past it, at the shortest a row can be.
    const int shortest = std::max(1, ZoomScope::px(owner, commentColumnShortestRow));
    return int(std::ceil(2.0 * std::max(viewHeight, 1) / shortest));
}

void CommentTileColumn::buildUpTo(int count)
{
    count = std::min(count, rowCount());
    if (builtCount() >= count)
        return scheduleRest();
    if (!isVisible()) {
        while (builtCount() < count) {
            QWidget* row = _factories.at(builtCount())();
            _column->addWidget(row);
            _rows << row;
            // Still one block in the chain: its last stop is the row's last.
            if (const QList<QWidget*> stops = commentColumnTabStops(row); !stops.isEmpty())
                _lastTabStop = stops.last();
        }
        return scheduleRest();
    }
    // On screen, the new rows go in together in one box shown once (each
    // widget shown in a laid-out parent lays it out again), first below the
    // column's bottom until the layout places it there.
    QWidget* lastStop = _lastTabStop;
    auto batch = new QWidget;
    auto lines = new QVBoxLayout(batch);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    const int first = builtCount();
    while (builtCount() < count) {
        QWidget* row = _factories.at(builtCount())();
        lines->addWidget(row);
        _rows << row;
    }
    // At its own height from the start, so that showing it lays the rows
    // out once, where the column's layout will keep them.
    const int tall = batch->hasHeightForWidth() ? batch->heightForWidth(width()) : batch->sizeHint().height();
    batch->setGeometry(0, height(), width(), std::max(1, tall));
    _column->addWidget(batch);
    batch->show();
    // Rows made after the column is in a window join the end of the
    // window's Tab order: they are moved behind the row before them.
    for (int i = first; i < builtCount(); ++i) {
        for (QWidget* stop : commentColumnTabStops(_rows.at(i))) {
            if (lastStop)
                QWidget::setTabOrder(lastStop, stop);
            lastStop = stop;
        }
    }
    _lastTabStop = lastStop;
    scheduleRest();
}

void CommentTileColumn::scheduleRest()
{
    if (builtCount() < rowCount() && _painted && isVisible() && !_batchQueued) {
        _batchQueued = true;
        QTimer::singleShot(0, this, &CommentTileColumn::buildNextBatch);
    }
}

void CommentTileColumn::buildNextBatch()
{
    _batchQueued = false;
    // A column taken off screen (its card replaced) builds nothing more.
    if (!isVisible())
        return;
    buildUpTo(builtCount() + commentColumnBatch);
}

void CommentTileColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_area) {
        _area = scrollArea();
        if (_area)
            connect(_area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &CommentTileColumn::followScroll);
    }
}

void CommentTileColumn::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The rows left for later come once the first screen is painted.
    if (!_painted) {
        _painted = true;
        scheduleRest();
    }
}

QScrollArea* CommentTileColumn::scrollArea() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return area;
    }
    return nullptr;
}

int CommentTileColumn::builtBottomPastView() const
{
    if (!_area || _rows.isEmpty())
        return 0;
    QWidget* last = _rows.last();
    const int bottom = last->mapTo(_area->viewport(), QPoint(0, last->height())).y();
    return bottom - _area->viewport()->height();
}

void CommentTileColumn::followScroll()
{
    if (builtCount() == rowCount() || !isVisible())
        return;
    // A scroll that comes within a screen of the last built row (a drag of
    // the bar, End) gets every row at once, before the view is painted.
    if (builtBottomPastView() >= _area->viewport()->height())
        return;
    QScrollBar* bar = _area->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    buildUpTo(rowCount());
    // Placed before the view is painted (each pass lays out one level more).
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A jump to the end lands on the new end.
    if (atEnd)
        bar->setValue(bar->maximum());
}

int CommentTileColumn::rowsInViewAndAhead() const
{
    QScrollArea* area = _area ? _area.data() : scrollArea();
    const int view = area ? area->viewport()->height() : (window() ? window()->height() : 0);
    int wanted = firstScreenRows(this, view);
    if (!area)
        return wanted;
    for (int i = 0; i < builtCount(); ++i) {
        if (_rows.at(i)->mapTo(area->viewport(), QPoint()).y() < 2 * view)
            wanted = std::max(wanted, i + 1);
    }
    return wanted;
}
