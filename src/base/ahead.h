#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// The pool for work done ahead of the moment it is needed (a shadow, the
// sign-in page's background, the interface faces, the keyring library): a
// small one of its own, so that nothing queued on the global pool comes
// before it. A future of it that is waited for before a worker began the
// work has the waiting thread do the work at once instead of waiting
// behind the queue.
QThreadPool& aheadPool();

// Starts `work` on aheadPool(); its future gives what it returns.
template<typename Work> auto runAhead(Work&& work)
{
    return QtConcurrent::run(&aheadPool(), std::forward<Work>(work));
}
