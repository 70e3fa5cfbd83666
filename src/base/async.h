#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>

// Uncaught errors of asynchronous work end here: a coroutine started without
// being awaited is run through runDetached(), and whatever it throws is
// handed to the asynchronous error hook (installed by start-up) instead of
// being lost.
// `exception` is the error itself when there is one (its type names the
// error for the crash reporter's once-per-type rule).
using AsyncErrorHook
    = std::function<void(const QString& error, const QString& stack, std::exception_ptr exception)>;

void setAsyncErrorHook(AsyncErrorHook hook);
void reportAsyncError(const QString& error, const QString& stack, std::exception_ptr exception = nullptr);

// Text of the current exception inside a catch block.
QString describeException(std::exception_ptr error);

// The stack of the calling thread, one frame per line.
QString captureStackTrace();

namespace detail {
QCoro::Task<> runGuarded(QCoro::Task<> task);
template<typename T> QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
} // namespace detail

// Starts `task` without waiting for it; an exception it throws reaches the
// asynchronous error hook.
inline void runDetached(QCoro::Task<> task)
{
    detail::runGuarded(std::move(task));
}

template<typename T> void runDetached(QCoro::Task<T> task)
{
    detail::runGuarded(detail::discardResult(std::move(task)));
}
