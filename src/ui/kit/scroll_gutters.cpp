#include "ui/kit/scroll_gutters.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QQueue>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

ScrollGutters::ScrollGutters(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

QAbstractScrollArea* ScrollGutters::findDescendantScrollable(QWidget* root)
{
    if (!root)
        return nullptr;
    QQueue<QWidget*> queue;
    for (QObject* o : root->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            queue.enqueue(w);
    while (!queue.isEmpty()) {
        QWidget* w = queue.dequeue();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            if (area->isVisible() && !area->viewport()->size().isEmpty())
                return area;
        }
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o))
                queue.enqueue(c);
    }
    return nullptr;
}

bool ScrollGutters::forward(qreal delta, const QPoint& globalPos)
{
    if (delta == 0 || !_child || !_forwarding)
        return false;
    QAbstractScrollArea* target = findDescendantScrollable(_child);
    if (!target)
        return false;
    const QPoint local = target->mapFromGlobal(globalPos);
    if (target->rect().contains(local))
        return false; // the scrollable receives the event itself
    QScrollBar* bar = target->verticalScrollBar();
    const int next = qBound(bar->minimum(), int(std::lround(bar->value() + delta)), bar->maximum());
    if (next == bar->value())
        return false;
    bar->setValue(next);
    return true;
}

void ScrollGutters::wheelEvent(QWheelEvent* event)
{
    qreal delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = -event->pixelDelta().y();
    } else if (event->angleDelta().y() != 0) {
        QAbstractScrollArea* target = findDescendantScrollable(_child);
        const int step = target ? target->verticalScrollBar()->singleStep() : 20;
        delta = -event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * step;
    }
    if (forward(delta, event->globalPosition().toPoint()))
        event->accept();
    else
        event->ignore();
}
