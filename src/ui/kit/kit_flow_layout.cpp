#include "ui/kit/kit_flow_layout.h"

#include <QWidget>

KitFlowLayout::KitFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , _h(hSpacing)
    , _v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

KitFlowLayout::~KitFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void KitFlowLayout::setSpacings(int h, int v)
{
    _h = h;
    _v = v;
    invalidate();
}

void KitFlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* KitFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

namespace {

// The sizes as the lines of `width` take them (none wider than the width),
// and the lines they fall into, one after another `hSpacing` apart: an item
// that does not fit after others on its line starts the next one. Each line
// is the indices of its items.
QList<QList<int>> breakLines(QList<QSize>& sizes, int width, int hSpacing)
{
    QList<QList<int>> lines;
    int x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        QSize& size = sizes[i];
        size.setWidth(qMin(size.width(), width));
        if (lines.isEmpty() || (x > 0 && x + size.width() > width)) {
            lines.append(QList<int>());
            x = 0;
        }
        lines.last().append(i);
        x += size.width() + hSpacing;
    }
    return lines;
}

int lineHeight(const QList<QSize>& sizes, const QList<int>& line)
{
    int height = 0;
    for (int i : line)
        height = qMax(height, sizes.at(i).height());
    return height;
}

} // namespace

int KitFlowLayout::heightForWidth(int width) const
{
    QList<QSize> sizes;
    for (QLayoutItem* item : _items)
        if (!item->isEmpty())
            sizes.append(item->sizeHint());
    return heightOf(sizes, width, _h, _v);
}

int KitFlowLayout::heightOf(const QList<QSize>& sizes, int width, int hSpacing, int vSpacing)
{
    QList<QSize> placed = sizes;
    const QList<QList<int>> lines = breakLines(placed, width, hSpacing);
    int height = 0;
    for (const QList<int>& line : lines)
        height += lineHeight(placed, line);
    return lines.isEmpty() ? 0 : height + vSpacing * int(lines.size() - 1);
}

QSize KitFlowLayout::sizeHint() const
{
    int w = 0, h = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width() + (w > 0 ? _h : 0);
        h = qMax(h, s.height());
    }
    return { w, h };
}

QSize KitFlowLayout::minimumSize() const
{
    QSize s;
    for (QLayoutItem* item : _items)
        if (!item->isEmpty())
            s = s.expandedTo(item->minimumSize());
    return s;
}

void KitFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QList<QLayoutItem*> items;
    QList<QSize> sizes;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        items.append(item);
        sizes.append(item->sizeHint());
    }
    const QList<QList<int>> lines = breakLines(sizes, rect.width(), _h);
    int indent = 0;
    if (_centred) {
        int block = 0;
        for (const QList<int>& line : lines) {
            int lineW = -_h;
            for (int i : line)
                lineW += sizes.at(i).width() + _h;
            block = qMax(block, lineW);
        }
        indent = qMax(0, (rect.width() - block) / 2);
    }
    int y = rect.y();
    for (const QList<int>& line : lines) {
        if (&line != &lines.first())
            y += _v;
        const int lineH = lineHeight(sizes, line);
        int lx = rect.x() + indent;
        for (int i : line) {
            const QSize& size = sizes.at(i);
            const int dy = _bottom ? lineH - size.height() : (lineH - size.height()) / 2;
            items.at(i)->setGeometry(QRect(QPoint(lx, y + dy), size));
            lx += size.width() + _h;
        }
        y += lineH;
    }
}
