#include "ui/kit/card_grid.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Cards toggled per later turn once the view's own are done: a few
// milliseconds, well inside a frame.
constexpr int cardGridBatch = 8;

QScrollArea* enclosingScrollArea(const QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return area;
    }
    return nullptr;
}

} // namespace

CardGrid::CardGrid(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setSpacing(int px)
{
    if (_spacing == px)
        return;
    _spacing = px;
    updateGeometry();
    place(width(), true);
}

void CardGrid::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (_columns == columns)
        return;
    _columns = columns;
    updateGeometry();
    place(width(), true);
}

void CardGrid::addCard(QWidget* card)
{
    card->hide();
    card->setParent(this);
    _cards << card;
}

void CardGrid::clear()
{
    qDeleteAll(_cards);
    _cards.clear();
    _order.clear();
    _wanted.clear();
    _heights.clear();
    updateGeometry();
}

void CardGrid::showCards(const QList<int>& order)
{
    if (order == _order)
        return;
    _wanted = QList<bool>(_cards.size(), false);
    for (int i : order) {
        if (i >= 0 && i < _cards.size())
            _wanted[i] = true;
    }
    _order = order;
    place(width(), true); // the shown cards in place before they paint
    // Off screen, toggling costs little: everything at once.
    if (!_viewFirst || !isVisible())
        catchUp(QRect(), std::numeric_limits<int>::max());
    else if (!catchUp(viewZone(), 0))
        scheduleCatchUp();
    updateGeometry();
}

int CardGrid::pendingCards() const
{
    int pending = 0;
    for (qsizetype i = 0; i < _cards.size(); ++i)
        pending += _cards.at(i)->isHidden() == _wanted.value(i) ? 1 : 0;
    return pending;
}

bool CardGrid::catchUp(const QRect& zone, int more)
{
    bool left = false;
    for (qsizetype i = 0; i < _cards.size(); ++i) {
        QWidget* card = _cards.at(i);
        const bool wanted = _wanted.value(i);
        if (card->isHidden() != wanted)
            continue;
        // A card to show is already where it goes; one to hide is where
        // it was.
        const bool inZone = zone.intersects(card->geometry());
        if (inZone || more > 0) {
            card->setVisible(wanted);
            if (!inZone)
                --more;
            continue;
        }
        left = true;
        // Out of the grid until it is hidden, so no scroll finds it.
        if (!wanted && card->x() >= 0)
            card->move(-card->width() - 1, card->y());
    }
    return !left;
}

QRect CardGrid::viewZone() const
{
    QScrollArea* area = enclosingScrollArea(this);
    if (!area)
        return rect();
    const QWidget* view = area->viewport();
    const int margin = view->height() / 2;
    const int top = mapFrom(view, QPoint(0, 0)).y() - margin;
    return QRect(0, top, width(), view->height() + 2 * margin);
}

void CardGrid::scheduleCatchUp()
{
    if (_catchUpQueued)
        return;
    _catchUpQueued = true;
    // Posted behind the repaint the change asked for, so the view paints
    // first and the batch comes on the next turn.
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(0, this, &CardGrid::catchUpBatch); }, Qt::QueuedConnection);
}

void CardGrid::catchUpBatch()
{
    _catchUpQueued = false;
    if (!isVisible())
        catchUp(QRect(), std::numeric_limits<int>::max());
    else if (!catchUp(viewZone(), cardGridBatch))
        scheduleCatchUp();
}

int CardGrid::columnWidth(int width) const
{
    return std::max(0, (width - _spacing * (_columns - 1)) / _columns);
}

int CardGrid::cardHeight(QWidget* card, int width) const
{
    const auto known = _heights.constFind(card);
    if (known != _heights.cend() && known->first == width)
        return known->second;
    const int wanted = card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
    const int height = std::clamp(std::max(0, wanted), card->minimumHeight(), card->maximumHeight());
    _heights.insert(card, { width, height });
    return height;
}

int CardGrid::place(int width, bool apply) const
{
    const int column = columnWidth(width);
    int top = 0;
    int placed = 0;
    for (qsizetype start = 0; start < _order.size(); start += _columns) {
        int rowHeight = 0;
        const qsizetype end = std::min(_order.size(), start + _columns);
        for (qsizetype k = start; k < end; ++k) {
            if (_order.at(k) >= 0 && _order.at(k) < _cards.size())
                rowHeight = std::max(rowHeight, cardHeight(_cards.at(_order.at(k)), column));
        }
        if (apply) {
            for (qsizetype k = start; k < end; ++k) {
                if (_order.at(k) < 0 || _order.at(k) >= _cards.size())
                    continue;
                QWidget* card = _cards.at(_order.at(k));
                card->setGeometry(
                    int(k - start) * (column + _spacing), top, column, cardHeight(card, column));
            }
        }
        top += rowHeight + _spacing;
        ++placed;
    }
    return placed > 0 ? top - _spacing : 0;
}

int CardGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize CardGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 640;
    return { w, place(w, false) };
}

bool CardGrid::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A card asked for a new size: measure them again.
        _heights.clear();
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
    if (_viewFirst && isVisible() && !catchUp(viewZone(), 0))
        scheduleCatchUp();
}

void CardGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_viewFirst || _scrollFollowed)
        return;
    if (QScrollArea* area = enclosingScrollArea(this)) {
        _scrollFollowed = true;
        // Before the scrolled view paints, the cards it reaches are right.
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (isVisible() && !catchUp(viewZone(), 0))
                scheduleCatchUp();
        });
    }
}
