#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

// The pending result of one operation that any number of callers wait for.
// complete() stores the result and resumes every waiter from the event loop.
// Waiters hold the flight through a shared pointer, so it lives until the
// last of them has its result.
template<typename T> class SharedFlight : public std::enable_shared_from_this<SharedFlight<T>> {
public:
    void complete(T value)
    {
        if (_result)
            return;
        _result = std::move(value);
        for (std::coroutine_handle<> h : std::exchange(_waiters, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    bool isComplete() const { return _result.has_value(); }

    struct Awaiter {
        std::shared_ptr<SharedFlight> flight;
        bool await_ready() const noexcept { return flight->_result.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { flight->_waiters.push_back(h); }
        T await_resume() const { return *flight->_result; }
    };

    // co_await flight->wait() gives the result once complete() ran.
    Awaiter wait() { return Awaiter { this->shared_from_this() }; }

private:
    std::optional<T> _result;
    std::vector<std::coroutine_handle<>> _waiters;
};
