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
    int x = 0;
    int y = 0;
    int lineH = 0;
    bool first = true;
    for (const QSize& size : sizes) {
        const int w = qMin(size.width(), width);
        if (x > 0 && x + w > width) {
            y += lineH + vSpacing;
            x = 0;
            lineH = 0;
        }
        first = false;
        lineH = qMax(lineH, size.height());
        x += w + hSpacing;
    }
    return first ? 0 : y + lineH;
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
    doLayout(rect, true);
}

int KitFlowLayout::doLayout(const QRect& rect, bool apply) const
{
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<QList<Placed>> lines(1);
    int x = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        QSize s = item->sizeHint();
        s.setWidth(qMin(s.width(), rect.width()));
        if (x > 0 && x + s.width() > rect.width()) {
            lines.append(QList<Placed>());
            x = 0;
        }
        lines.last().append({ item, s });
        x += s.width() + _h;
    }
    int indent = 0;
    if (_centred && apply) {
        int block = 0;
        for (const auto& line : lines) {
            int lineW = line.isEmpty() ? 0 : -_h;
            for (const auto& p : line)
                lineW += p.size.width() + _h;
            block = qMax(block, lineW);
        }
        indent = qMax(0, (rect.width() - block) / 2);
    }
    int y = rect.y();
    bool first = true;
    for (const auto& line : lines) {
        if (line.isEmpty())
            continue;
        if (!first)
            y += _v;
        first = false;
        int lineH = 0;
        for (const auto& p : line)
            lineH = qMax(lineH, p.size.height());
        if (apply) {
            int lx = rect.x() + indent;
            for (const auto& p : line) {
                const int dy = _bottom ? lineH - p.size.height() : (lineH - p.size.height()) / 2;
                p.item->setGeometry(QRect(QPoint(lx, y + dy), p.size));
                lx += p.size.width() + _h;
            }
        }
        y += lineH;
    }
    return y - rect.y();
}
