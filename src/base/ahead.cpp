#include "base/ahead.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

struct AheadThreads : QThreadPool {
    AheadThreads()
    {
        // The faces and the keyring library each take a worker for a
        // while at the start; two more are enough for a page's shadows.
        setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
    }
};

Q_GLOBAL_STATIC(AheadThreads, threads)

// The workers end with the application object: work left then is waited
// for, and no worker outlives the per-thread data of Qt (the font engines'
// caches) that their work made.
void endWorkers()
{
    if (threads.exists())
        threads->waitForDone();
}

} // namespace

QThreadPool& aheadPool()
{
    static const bool ending = [] {
        qAddPostRoutine(endWorkers);
        return true;
    }();
    Q_UNUSED(ending);
    return *threads();
}
