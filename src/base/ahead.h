#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SideThread;

// The pool that Ahead's work runs on: a few workers of its own, so that
// nothing else's long work is queued in front of it. Each worker begins on
// another CPU than the thread that started it (SideThread), so that it does
// not take the GUI thread's CPU for its first time slice.
class AheadPool {
public:
    AheadPool();
    // Lets the queued and running jobs finish, then ends the workers.
    ~AheadPool();

    int maxThreadCount() const;
    // The jobs under way.
    int activeThreadCount() const;
    // Queues `job`; a worker is started by the first caller that finds the
    // others busy, up to maxThreadCount().
    void start(std::function<void()> job);
    // True once no job is queued or under way, within `msecs` (-1: no limit).
    bool waitForDone(int msecs = -1);

private:
    void work();

    mutable std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<std::function<void()>> _queue;
    std::vector<std::unique_ptr<SideThread>> _workers;
    const int _max;
    int _idle = 0;
    int _active = 0;
    bool _stopping = false;
};

AheadPool& aheadPool();
// Starts `job` on aheadPool().
void startAhead(std::function<void()> job);

// A value worked out on a worker thread ahead of the moment it is needed,
// and taken there. Taking it before a worker has begun does the work on the
// taking thread instead of waiting behind a queue; taking it while a worker
// does it waits for that worker. The work must be safe on any thread; what
// it throws is thrown again by take().
template<typename T> class Ahead {
public:
    explicit Ahead(std::function<T()> work)
        : _state(std::make_shared<State>())
    {
        _state->work = std::move(work);
        startAhead([state = _state] { state->run(false); });
    }

    // The value, once; a second take() has nothing left to give.
    T take()
    {
        _state->run(true);
        std::unique_lock lock(_state->lock);
        _state->finished.wait(lock, [this] { return _state->done; });
        if (_state->error)
            std::rethrow_exception(_state->error);
        return std::move(*_state->value);
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable finished;
        std::function<T()> work;
        std::optional<T> value;
        std::exception_ptr error;
        bool started = false;
        bool done = false;

        // Runs the work unless another thread already began it.
        void run(bool taking)
        {
            std::function<T()> mine;
            {
                const std::lock_guard guard(lock);
                if (started)
                    return;
                started = true;
                mine = std::move(work);
            }
            std::optional<T> result;
            std::exception_ptr failure;
            try {
                result.emplace(mine());
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard guard(lock);
                value = std::move(result);
                error = failure;
                done = true;
            }
            if (!taking)
                finished.notify_all();
        }
    };

    std::shared_ptr<State> _state;
};
