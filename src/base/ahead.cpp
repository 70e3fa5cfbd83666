#include "base/ahead.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

QThreadPool& aheadPool()
{
    // Never destroyed; the application object waits for its workers when it
    // goes, so that no work still runs while the libraries wind down.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        // Each worker is started by the first caller that finds the others
        // busy, on its thread: two are enough for a page's worth of work.
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
        qAddPostRoutine([] { aheadPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

void startAhead(std::function<void()> job)
{
    aheadPool().start(std::move(job));
}
