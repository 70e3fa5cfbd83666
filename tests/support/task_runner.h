#pragma once

#include "fake_wait.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs `task` to its end on the event loop and gives its result or rethrows
// its failure (QCoro::waitFor never returns from a task that throws).
template<typename T> T runTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto runner = [](QCoro::Task<T> t, std::exception_ptr* e, bool* d) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                *e = std::current_exception();
            }
            *d = true;
        };
        runner(std::move(task), &error, &done);
        if (!fakeWaitFor([&] { return done; }, timeoutMs))
            throw std::runtime_error("the task did not finish");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        auto runner
            = [](QCoro::Task<T> t, std::optional<T>* v, std::exception_ptr* e, bool* d) -> QCoro::Task<> {
            try {
                v->emplace(co_await std::move(t));
            } catch (...) {
                *e = std::current_exception();
            }
            *d = true;
        };
        runner(std::move(task), &value, &error, &done);
        if (!fakeWaitFor([&] { return done; }, timeoutMs))
            throw std::runtime_error("the task did not finish");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}
