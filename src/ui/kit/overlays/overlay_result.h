#pragma once

#include "ui/kit/overlays/overlay_entry.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <optional>

namespace overlay_detail {

// The result of one overlay, shared by its closer, its entry and the awaiting
// opener. It completes once: with the value the content closed it with, or
// with nothing.
template<typename T> struct OverlayState {
    std::optional<T> value;
    bool done = false;
    std::coroutine_handle<> waiter;
    QPointer<OverlayEntry> entry;

    void complete()
    {
        if (done)
            return;
        done = true;
        if (!waiter)
            return;
        // Resumed from the event loop, never inside the event handler (or the
        // destructor) that closed the overlay.
        auto handle = std::exchange(waiter, nullptr);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    // Binds the state to its entry: whatever finishes the entry completes it.
    void bind(OverlayEntry* e, std::shared_ptr<OverlayState> self)
    {
        entry = e;
        e->setFinishedHandler([self] { self->complete(); });
    }
};

template<typename T> struct OverlayAwaiter {
    std::shared_ptr<OverlayState<T>> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    std::optional<T> await_resume() { return std::move(state->value); }
};

// Waits for the state to complete. (The awaiter is a named local: GCC 12
// destroys a braced temporary inside a co_await expression twice.)
template<typename T> QCoro::Task<std::optional<T>> awaitResult(std::shared_ptr<OverlayState<T>> state)
{
    OverlayAwaiter<T> awaiter { std::move(state) };
    co_return co_await awaiter;
}

} // namespace overlay_detail

// Given to the content of an overlay so that it can close the overlay with a
// value (a save button closing with the edited record) or without one. Copies
// share one overlay; once the overlay has closed, both calls do nothing.
template<typename T> class OverlayCloser {
public:
    OverlayCloser() = default;
    explicit OverlayCloser(std::shared_ptr<overlay_detail::OverlayState<T>> state)
        : _state(std::move(state))
    { }

    void close(T value) const
    {
        if (!_state || _state->done)
            return;
        _state->value = std::move(value);
        finishEntry();
    }

    void dismiss() const
    {
        if (!_state || _state->done)
            return;
        finishEntry();
    }

    bool isOpen() const { return _state && !_state->done; }

private:
    void finishEntry() const
    {
        if (_state->entry)
            _state->entry->finish();
        else
            _state->complete();
    }

    std::shared_ptr<overlay_detail::OverlayState<T>> _state;
};
