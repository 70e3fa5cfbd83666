#include "ui/kit/centered_list_view.h"

#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

CenteredListView::CenteredListView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The rows' controls are the Tab stops (a stop on the list shows
    // nothing); a click still focuses it, so the keys scroll it.
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(ZoomScope::px(this, 24));
}

CenteredListView::~CenteredListView() = default;

namespace {
// A released row is hidden at once: it is only deleted on the next turn of
// the event loop and must not be painted (nor shown with its parent) before.
void releaseRow(QWidget* row)
{
    row->hide();
    row->deleteLater();
}
} // namespace

void CenteredListView::setItems(int itemCount, ItemBuilder builder)
{
    setItems(itemCount, std::move(builder), {});
}

void CenteredListView::setItems(int itemCount, ItemBuilder builder, ItemKey keyOf)
{
    // Rows the new items may take over keep their widget and height; the
    // rest go. Spares nobody took wait hidden once the new rows are laid out.
    if (!keyOf)
        releaseSpares();
    for (auto it = _rows.cbegin(); it != _rows.cend(); ++it) {
        const auto key = _rowKeys.constFind(it.key());
        const int h = size_t(it.key()) < _heights.size() ? _heights[size_t(it.key())] : -1;
        if (!keyOf || key == _rowKeys.cend() || !keepSpare(*key, it.value(), h))
            releaseRow(it.value());
    }
    _rows.clear();
    _rowKeys.clear();
    _count = qMax(0, itemCount);
    _builder = std::move(builder);
    _keyOf = std::move(keyOf);
    _heights.assign(size_t(_count), -1);
    _offsetsDirty = true;
    // Taken-over rows keep their heights; only new ones are measured.
    _remeasure = _spares.isEmpty();
    relayout();
    trimSpares();
}

bool CenteredListView::keepSpare(const QString& key, QWidget* row, int height)
{
    if (_spares.contains(key))
        return false;
    _spares.insert(key, Spare { row, height, ++_letGoCount });
    return true;
}

void CenteredListView::trimSpares()
{
    for (const Spare& spare : std::as_const(_spares)) {
        if (!spare.row->isHidden())
            spare.row->hide();
    }
    while (_spares.size() > keptRows) {
        auto oldest = _spares.begin();
        for (auto it = _spares.begin(); it != _spares.end(); ++it) {
            if (it->letGo < oldest->letGo)
                oldest = it;
        }
        releaseRow(oldest->row);
        _spares.erase(oldest);
    }
}

void CenteredListView::releaseSpares()
{
    for (const Spare& spare : std::as_const(_spares))
        releaseRow(spare.row);
    _spares.clear();
}

void CenteredListView::refresh()
{
    releaseSpares();
    for (QWidget* w : std::as_const(_rows))
        releaseRow(w);
    _rows.clear();
    _rowKeys.clear();
    std::fill(_heights.begin(), _heights.end(), -1);
    _offsetsDirty = true;
    _remeasure = true;
    relayout();
}

void CenteredListView::setPadding(const KitInsets& padding)
{
    _padding = padding;
    _offsetsDirty = true;
    relayout();
}

void CenteredListView::setMaxContentWidth(qreal logicalWidth)
{
    _maxContentWidth = logicalWidth;
    _measuredWidth = -1;
    relayout();
}

void CenteredListView::setBottomClearance(qreal logicalHeight)
{
    _clearance = qMax<qreal>(0, logicalHeight);
    relayout();
}

int CenteredListView::rowWidthFor(int available) const
{
    const qreal z = ZoomScope::factorAt(this);
    const int inner = available - int(std::lround((_padding.left + _padding.right) * z));
    if (!layout_breakpoint::isExpanded(this))
        return qMax(0, inner);
    const qreal w = KitCenteredLayout::bandWidth(available, _maxContentWidth * z, list_band::margin * z);
    return qMax(0, qMin(inner, int(w)));
}

QWidget* CenteredListView::rowWidget(int index) const
{
    return _rows.value(index);
}

QList<int> CenteredListView::builtRows() const
{
    QList<int> keys = _rows.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CenteredListView::rebuildOffsets() const
{
    if (!_offsetsDirty)
        return;
    const int top = ZoomScope::px(this, _padding.top);
    _offsets.resize(size_t(_count) + 1);
    int y = top;
    for (int i = 0; i < _count; ++i) {
        _offsets[size_t(i)] = y;
        y += _heights[size_t(i)] >= 0 ? _heights[size_t(i)] : _estimate;
    }
    _offsets[size_t(_count)] = y;
    _offsetsDirty = false;
}

int CenteredListView::rowTop(int index) const
{
    rebuildOffsets();
    return _offsets[size_t(qBound(0, index, _count))];
}

int CenteredListView::contentHeight() const
{
    rebuildOffsets();
    return _offsets[size_t(_count)] + ZoomScope::px(this, _padding.bottom + _clearance);
}

int CenteredListView::measure(QWidget* row, int width) const
{
    if (row->hasHeightForWidth())
        return qMax(0, row->heightForWidth(width));
    return qMax(0, row->sizeHint().height());
}

void CenteredListView::relayout()
{
    if (_inLayout)
        return;
    _inLayout = true;
    // Rows are sized by the list's own width; the scroll bar may take room from the viewport.
    const int available = width();
    const int viewW = viewport()->width();
    const int padLeft = ZoomScope::px(this, _padding.left);
    const int rowWidth
        = qMin(rowWidthFor(available), qMax(0, viewW - (layout_breakpoint::isExpanded(this) ? 0 : padLeft)));
    if (rowWidth != _measuredWidth) {
        _measuredWidth = rowWidth;
        std::fill(_heights.begin(), _heights.end(), -1);
        _estimateMeasured = false;
        for (Spare& spare : _spares)
            spare.height = -1;
        _offsetsDirty = true;
        _remeasure = true;
    }
    const int viewH = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int offset = bar->value();

    // Build and measure what lies in view (plus a screen either side); the
    // measured heights can move later rows, so settle the range once more.
    // Within a pass each row's top follows the heights measured above it, so
    // rows that short estimates would bring into range are not built.
    const auto heightOf
        = [this](int i) { return _heights[size_t(i)] >= 0 ? _heights[size_t(i)] : _estimate; };
    for (int pass = 0; pass < 2; ++pass) {
        rebuildOffsets();
        const int from = offset - viewH, to = offset + 2 * viewH;
        auto first = std::upper_bound(_offsets.begin(), _offsets.end() - 1, from) - _offsets.begin() - 1;
        first = qMax<qsizetype>(0, first);
        bool changed = false;
        for (int i = int(first), y = _offsets[size_t(first)]; i < _count && y < to; y += heightOf(i), ++i) {
            QWidget* row = _rows.value(i);
            bool built = false;
            if (!row) {
                const QString key = _keyOf ? _keyOf(i) : QString();
                if (const auto spare = _spares.constFind(key); _keyOf && spare != _spares.cend()) {
                    row = spare->row;
                    if (spare->height >= 0 && !_remeasure) {
                        if (_heights[size_t(i)] != spare->height) {
                            _heights[size_t(i)] = spare->height;
                            _offsetsDirty = true;
                            changed = true;
                        }
                    } else {
                        built = true; // measured below
                    }
                    _spares.erase(spare);
                } else {
                    row = _builder ? _builder(i) : nullptr;
                    if (!row)
                        continue;
                    row->setParent(viewport());
                    built = true;
                }
                _rows.insert(i, row);
                if (_keyOf)
                    _rowKeys.insert(i, key);
            }
            if (!built && !_remeasure && _heights[size_t(i)] >= 0)
                continue;
            const int h = measure(row, rowWidth);
            if (_heights[size_t(i)] != h) {
                _heights[size_t(i)] = h;
                if (h > 0) {
                    _estimate = _estimateMeasured ? qMin(_estimate, h) : h;
                    _estimateMeasured = true;
                }
                _offsetsDirty = true;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    rebuildOffsets();
    bar->setPageStep(viewH);
    bar->setRange(0, qMax(0, contentHeight() - viewH));
    offset = bar->value();

    const int from = offset - viewH, to = offset + 2 * viewH;
    // Centred on the list's whole width, as the bar above it is, unless the
    // scroll bar would cover the row.
    const int left = layout_breakpoint::isExpanded(this)
        ? qMax(0, qMin((available - rowWidth) / 2, viewW - rowWidth))
        : padLeft;
    for (auto it = _rows.begin(); it != _rows.end();) {
        const int i = it.key();
        const int top = _offsets[size_t(i)];
        const int h = heightOf(i);
        if (top + h < from || top > to) {
            const auto key = _rowKeys.constFind(i);
            if (key == _rowKeys.cend() || !keepSpare(*key, it.value(), _heights[size_t(i)]))
                releaseRow(it.value());
            else
                it.value()->hide();
            _rowKeys.remove(i);
            it = _rows.erase(it);
            continue;
        }
        it.value()->setGeometry(left, top - offset, rowWidth, h);
        if (!it.value()->isVisible())
            it.value()->show();
        ++it;
    }
    _remeasure = false;
    _inLayout = false;
    if (_spares.size() > keptRows)
        trimSpares();
    const int maxOffset = bar->maximum();
    Q_EMIT scrolled(maxOffset > 0 ? qreal(offset) / maxOffset : 0.0);
}

void CenteredListView::scrollToRow(int index)
{
    verticalScrollBar()->setValue(rowTop(index));
}

void CenteredListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CenteredListView::scrollContentsBy(int, int)
{
    relayout();
}

bool CenteredListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A built row may have asked for a new size: the next pass measures
        // the built rows again (the others keep their heights).
        _remeasure = true;
        relayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CenteredListView::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType()) {
        // Waiting rows keep sizes taken at the old zoom.
        releaseSpares();
        _measuredWidth = -1;
        _remeasure = true;
        relayout();
    }
    return QAbstractScrollArea::event(event);
}
