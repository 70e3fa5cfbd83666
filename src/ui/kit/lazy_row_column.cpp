#include "ui/kit/lazy_row_column.h"

#include "ui/style/zoom_scope.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int overscan = 400;

// `row` and the widgets inside it, in the order Tab reaches them.
QList<QWidget*> focusChainOf(QWidget* row)
{
    QList<QWidget*> chain { row };
    for (QWidget* w = row->nextInFocusChain(); w && w != row && row->isAncestorOf(w);
         w = w->nextInFocusChain())
        chain << w;
    return chain;
}
} // namespace

LazyRowColumn::LazyRowColumn(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _offsets.push_back(0);
}

LazyRowColumn::~LazyRowColumn() = default;

void LazyRowColumn::setRows(int count, Builder builder, Height height, Key key)
{
    QHash<QString, QWidget*> reusable;
    if (key) {
        for (QWidget* row : std::as_const(_built)) {
            const QString k = _keyOf.value(row);
            if (!k.isNull() && !reusable.contains(k))
                reusable.insert(k, row);
            else
                delete row;
        }
    } else {
        qDeleteAll(_built);
    }
    _built.clear();
    _keyOf.clear();
    _count = std::max(0, count);
    _builder = std::move(builder);
    _height = std::move(height);
    _key = std::move(key);
    if (!reusable.isEmpty()) {
        // Kept rows move to their new place; the next pass drops those out of view.
        for (int i = 0; i < _count && !reusable.isEmpty(); ++i) {
            const QString k = _key(i);
            if (QWidget* row = reusable.take(k)) {
                _built.insert(i, row);
                _keyOf.insert(row, k);
            }
        }
        qDeleteAll(reusable);
    }
    _measuredWidth = -1;
    measure(0);
    scheduleLayout();
}

void LazyRowColumn::growTo(int count)
{
    if (count <= _count) {
        if (count < _count)
            setRows(count, _builder, _height);
        return;
    }
    const int from = _count;
    _count = count;
    if (_measuredWidth == width())
        measure(from);
    else
        measure(0);
    scheduleLayout();
}

void LazyRowColumn::measure(int fromIndex)
{
    const int w = width() > 0 ? width() : 480;
    _offsets.resize(std::size_t(_count) + 1);
    _offsets[0] = 0;
    for (int i = std::max(0, fromIndex); i < _count; ++i)
        _offsets[std::size_t(i) + 1] = _offsets[std::size_t(i)] + (_height ? std::max(0, _height(i, w)) : 0);
    _measuredWidth = width();
    const int total = _offsets[std::size_t(_count)];
    if (minimumHeight() != total || maximumHeight() != total)
        setFixedHeight(total);
    updateGeometry();
}

int LazyRowColumn::rowTop(int index) const
{
    if (index < 0 || index > _count || std::size_t(index) >= _offsets.size())
        return -1;
    return _offsets[std::size_t(index)];
}

QList<QWidget*> LazyRowColumn::builtRows() const
{
    QList<int> indices = _built.keys();
    std::sort(indices.begin(), indices.end());
    QList<QWidget*> out;
    for (int i : indices)
        out << _built.value(i);
    return out;
}

QSize LazyRowColumn::sizeHint() const
{
    return { 480, _offsets.empty() ? 0 : _offsets.back() };
}

bool LazyRowColumn::event(QEvent* event)
{
    // The rows' heights follow the zoom at an unchanged width: measured again,
    // and the built rows placed at their new heights.
    if (event->type() == ZoomScope::changeEventType() && _count > 0) {
        measure(0);
        scheduleLayout();
    }
    return QWidget::event(event);
}

void LazyRowColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != _measuredWidth)
        measure(0);
    scheduleLayout();
}

void LazyRowColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    scheduleLayout();
}

void LazyRowColumn::watchScrollArea()
{
    if (_area)
        return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            _area = area;
            connect(
                area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowColumn::scheduleLayout);
            _viewport = area->viewport();
            area->viewport()->installEventFilter(this);
            return;
        }
    }
}

bool LazyRowColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (_viewport && watched == _viewport.data() && event->type() == QEvent::Resize)
        scheduleLayout();
    return QWidget::eventFilter(watched, event);
}

void LazyRowColumn::scheduleLayout()
{
    if (_scheduled)
        return;
    _scheduled = true;
    QTimer::singleShot(0, this, [this] {
        _scheduled = false;
        placeRows();
    });
}

void LazyRowColumn::layoutNow()
{
    placeRows();
}

void LazyRowColumn::placeRows()
{
    if (_count == 0 || !_builder) {
        qDeleteAll(_built);
        _built.clear();
        _keyOf.clear();
        return;
    }
    if (width() != _measuredWidth)
        measure(0);
    // The part of the column in view: the scroll area's viewport mapped here,
    // else (no scroll area, not shown) the top of the column.
    QRect view;
    if (_area && _area->viewport()->isVisible()) {
        const QPoint top = mapFrom(_area->viewport(), QPoint(0, 0));
        view = QRect(0, top.y(), width(), _area->viewport()->height());
    } else {
        const QWidget* window = this->window();
        view = QRect(0, 0, width(), window ? window->height() : 800);
    }
    view.adjust(0, -overscan, 0, overscan);
    const auto first = std::upper_bound(_offsets.begin(), _offsets.end(), view.top());
    const int from = std::max(0, int(first - _offsets.begin()) - 1);
    const int to = int(
        std::lower_bound(_offsets.begin() + from, _offsets.end() - 1, view.bottom()) - _offsets.begin());
    for (auto it = _built.begin(); it != _built.end();) {
        if (it.key() < from || it.key() >= to) {
            it.value()->hide();
            it.value()->deleteLater();
            _keyOf.remove(it.value());
            it = _built.erase(it);
        } else {
            ++it;
        }
    }
    // Tab walks the rows top to bottom: a row built later, or kept and moved,
    // takes its place in the focus chain after the row above it, with the
    // controls inside it.
    QWidget* above = nullptr;
    for (int i = from; i < to; ++i) {
        QWidget* row = _built.value(i);
        if (!row) {
            row = _builder(i);
            if (!row)
                continue;
            row->setParent(this);
            _built.insert(i, row);
            if (_key)
                _keyOf.insert(row, _key(i));
        }
        row->setGeometry(
            0, _offsets[std::size_t(i)], width(), _offsets[std::size_t(i) + 1] - _offsets[std::size_t(i)]);
        row->show();
        const QList<QWidget*> chain = focusChainOf(row);
        if (above && above->nextInFocusChain() != row) {
            for (QWidget* w : chain) {
                QWidget::setTabOrder(above, w);
                above = w;
            }
        }
        above = chain.last();
    }
}
