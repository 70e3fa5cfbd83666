#include "ui/social/comment_tile_column.h"

#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <limits>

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
{
    buildUpTo(buildNow);
}

int CommentTileColumn::firstScreenRows(const QWidget* owner, int viewHeight)
{
    // The view and a screen past it, at the shortest a row can be.
    const int shortest = std::max(1, ZoomScope::px(owner, commentColumnShortestRow));
    return int(std::ceil(2.0 * std::max(viewHeight, 1) / shortest));
}

int CommentTileColumn::rowHeight(const QWidget* row, int width)
{
    return width >= 0 && row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

int CommentTileColumn::estimatedHeight(int width) const
{
    int built = 0;
    for (const QWidget* row : _rows)
        built += rowHeight(row, width);
    const int rest = rowCount() - builtCount();
    if (rest == 0)
        return built;
    const double each = _rows.isEmpty() ? ZoomScope::px(this, commentColumnShortestRow)
                                        : double(built) / double(_rows.size());
    return built + int(std::lround(each * rest));
}

int CommentTileColumn::heightForWidth(int width) const
{
    // One height whatever the width asked. The layouts above weigh widths
    // the column never gets (their minimum and hinted sizes, the scroll
    // area's width with and without its bar): measuring every row at each
    // of them would lay every comment's text out again for each width, most
    // of a post's opening. The rows are measured at the width the column is
    // placed at, and the column asks again when that needs another height;
    // before it is first placed, at the first width asked.
    if (_keptHeight < 0)
        _keptHeight = estimatedHeight(width);
    return _keptHeight;
}

QSize CommentTileColumn::sizeHint() const
{
    // The height at the width the column was placed at; before that the
    // rows' own hints (measuring the rows at a width they never get would
    // lay their text out for nothing).
    if (_keptHeight >= 0)
        return { _hintWidth, _keptHeight };
    return { _hintWidth, estimatedHeight(-1) };
}

QSize CommentTileColumn::minimumSizeHint() const
{
    // The height comes from heightForWidth().
    return { _minimumWidth, 0 };
}

void CommentTileColumn::placeRows(int first)
{
    const int w = width();
    int y = first > 0 && first <= builtCount() ? _rows.at(first - 1)->geometry().bottom() + 1 : 0;
    int minimumWidth = _minimumWidth;
    int hintWidth = _hintWidth;
    if (first == 0)
        minimumWidth = hintWidth = 0;
    for (int i = std::max(first, 0); i < builtCount(); ++i) {
        QWidget* row = _rows.at(i);
        const QRect place(0, y, w, rowHeight(row, w));
        if (row->geometry() != place)
            row->setGeometry(place);
        y += place.height();
        minimumWidth = std::max(minimumWidth, row->minimumSizeHint().width());
        hintWidth = std::max(hintWidth, row->sizeHint().width());
    }
    const int asked = heightForWidth(w);
    int wanted = asked;
    if (builtCount() == rowCount())
        wanted = y;
    else if (w != _keptWidth || y > _keptHeight)
        wanted = std::max(y, estimatedHeight(w));
    _keptWidth = w;
    _keptHeight = wanted;
    if (wanted != asked || minimumWidth != _minimumWidth || hintWidth != _hintWidth) {
        _minimumWidth = minimumWidth;
        _hintWidth = hintWidth;
        updateGeometry();
    }
}

void CommentTileColumn::buildUpTo(int count)
{
    count = std::min(count, rowCount());
    if (builtCount() >= count)
        return scheduleRest();
    const bool shown = isVisible();
    // On screen, rows made after the column is in a window join the end of
    // the window's Tab order: they are moved behind the row before them.
    QWidget* lastStop = _lastTabStop;
    const int first = builtCount();
    while (builtCount() < count) {
        QWidget* row = _factories.at(builtCount())();
        row->setParent(this);
        row->installEventFilter(this);
        _rows << row;
    }
    if (shown) {
        // Each row at its place and height before it is shown, so that
        // showing it lays it out once, where it stays.
        placeRows(first);
    } else {
        // Placed when the column is shown at its width.
        _keptWidth = -1;
        _keptHeight = -1;
        updateGeometry();
    }
    for (int i = first; i < builtCount(); ++i) {
        QWidget* row = _rows.at(i);
        if (shown)
            row->show();
        for (QWidget* stop : commentColumnTabStops(row)) {
            // Off screen the rows are still one block in the chain.
            if (shown && lastStop)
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

bool CommentTileColumn::eventFilter(QObject* watched, QEvent* event)
{
    // A row laying itself out again (a reply box opened, a text changed) or
    // shown or hidden asks the column through a layout request of its own
    // next: the rows above it keep their places.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (auto* row = qobject_cast<QWidget*>(watched); row && row->parentWidget() == this) {
            const int index = int(_rows.indexOf(row));
            if (index >= 0)
                _changedFrom = std::min(_changedFrom, index);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool CommentTileColumn::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // From the first row that asked; a request no row owned (a row's
        // own size hint changed without a layout of its own) places all.
        const int first = _changedFrom;
        _changedFrom = std::numeric_limits<int>::max();
        placeRows(first < builtCount() ? first : 0);
        return true;
    }
    return QWidget::event(event);
}

void CommentTileColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void CommentTileColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeRows();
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
