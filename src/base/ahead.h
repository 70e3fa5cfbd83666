#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

// The pool that Ahead's work runs on: a small pool of its own, so that
// nothing else's long work is queued in front of it.
QThreadPool& aheadPool();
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
