#include "ui/kit/measured_heights.h"

#include <QEvent>

MeasuredHeights::MeasuredHeights(qsizetype capacity)
    : _capacity(qMax<qsizetype>(1, capacity))
{ }

void MeasuredHeights::clearOn(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        _kept.clear();
        break;
    default:
        break;
    }
}

const int* MeasuredHeights::find(const QString& text, int lines, int width) const
{
    for (const Kept& k : _kept) {
        if (k.width == width && k.lines == lines && k.text == text)
            return &k.height;
    }
    return nullptr;
}

void MeasuredHeights::keep(const QString& text, int lines, int width, int height)
{
    if (_kept.size() >= _capacity)
        _kept.removeFirst();
    _kept.append({ text, lines, width, height });
}
