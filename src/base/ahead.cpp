#include "base/ahead.h"

#include "base/side_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>

AheadPool::AheadPool()
    // Two workers are enough for a page's worth of work.
    : _max(std::clamp(QThread::idealThreadCount() / 2, 1, 2))
{ }

AheadPool::~AheadPool()
{
    {
        const std::lock_guard guard(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    for (const std::unique_ptr<SideThread>& worker : _workers)
        worker->join();
}

int AheadPool::maxThreadCount() const
{
    return _max;
}

int AheadPool::activeThreadCount() const
{
    const std::lock_guard guard(_lock);
    return _active;
}

void AheadPool::start(std::function<void()> job)
{
    {
        const std::lock_guard guard(_lock);
        _queue.push_back(std::move(job));
        if (_idle == 0 && int(_workers.size()) < _max) {
            _workers.push_back(std::make_unique<SideThread>([this] { work(); }));
            return;
        }
    }
    _wake.notify_one();
}

bool AheadPool::waitForDone(int msecs)
{
    std::unique_lock lock(_lock);
    const auto finished = [this] { return _queue.empty() && _active == 0; };
    if (msecs < 0) {
        _done.wait(lock, finished);
        return true;
    }
    return _done.wait_for(lock, std::chrono::milliseconds(msecs), finished);
}

void AheadPool::work()
{
    std::unique_lock lock(_lock);
    for (;;) {
        ++_idle;
        _wake.wait(lock, [this] { return !_queue.empty() || _stopping; });
        --_idle;
        if (_queue.empty())
            return;
        std::function<void()> job = std::move(_queue.front());
        _queue.pop_front();
        ++_active;
        lock.unlock();
        job();
        // What the job holds goes before the pool counts it done.
        job = nullptr;
        lock.lock();
        --_active;
        if (_queue.empty() && _active == 0)
            _done.notify_all();
    }
}

AheadPool& aheadPool()
{
    // Never destroyed; the application object waits for its jobs when it
    // goes, so that no work still runs while the libraries wind down.
    static AheadPool* const pool = [] {
        auto* made = new AheadPool;
        qAddPostRoutine([] { aheadPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

void startAhead(std::function<void()> job)
{
    aheadPool().start(std::move(job));
}
