#include "base/ahead.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

QThreadPool& aheadPool()
{
    // Never destroyed: a worker still busy at exit keeps its pool.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        // Each worker is started by the first caller that finds the others
        // busy, on its thread: two are enough for a page's worth of work.
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
        return made;
    }();
    return *pool;
}

void startAhead(std::function<void()> job)
{
    aheadPool().start(std::move(job));
}
