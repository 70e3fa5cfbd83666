#include "features/tasks/task_lazy_rows.h"

#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

TaskLazyRows::TaskLazyRows(QScrollArea* area, QList<std::function<void()>> makers)
    : QObject(area)
    , _area(area)
    , _makers(std::move(makers))
{
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { fill(0); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { fill(0); });
}

void TaskLazyRows::fill(int firstPx)
{
    if (_makers.isEmpty())
        return;
    QScrollBar* bar = _area->verticalScrollBar();
    const int wanted = std::max(firstPx, _area->viewport()->height() * 2);
    if (firstPx == 0 && bar->maximum() - bar->value() >= wanted)
        return;
    const int batch = firstPx > 0 ? std::max(12, firstPx / ZoomScope::px(_area, 60)) : 20;
    for (int i = 0; i < batch && !_makers.isEmpty(); ++i) {
        _makers.takeFirst()();
        ++_built;
    }
}
