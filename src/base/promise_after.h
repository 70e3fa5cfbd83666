#pragma once

#include <QCoro/QCoroTask>
#include <QPromise>

#include <exception>
#include <memory>

// Runs `task` to its end, keeps what it threw in `failure`, then finishes
// `promise`: the end of work that another thread, or a later step, waits for
// through the promise's future.
inline QCoro::Task<> finishPromiseAfter(
    QCoro::Task<> task, std::shared_ptr<QPromise<void>> promise, std::shared_ptr<std::exception_ptr> failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    promise->finish();
}
