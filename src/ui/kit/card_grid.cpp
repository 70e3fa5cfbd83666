#include "ui/kit/card_grid.h"

#include <QEvent>

#include <algorithm>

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
    _heights.clear();
    updateGeometry();
}

void CardGrid::showCards(const QList<int>& order)
{
    if (order == _order)
        return;
    QList<bool> wanted(_cards.size(), false);
    for (int i : order) {
        if (i >= 0 && i < _cards.size())
            wanted[i] = true;
    }
    _order = order;
    place(width(), true); // the shown cards in place before they paint
    for (qsizetype i = 0; i < _cards.size(); ++i) {
        if (_cards.at(i)->isHidden() == wanted.at(i))
            _cards.at(i)->setVisible(wanted.at(i));
    }
    updateGeometry();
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
}
