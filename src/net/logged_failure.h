#pragma once

#include "base/async.h"
#include "base/debug_print.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace net {

// Awaits `task` and gives its result. When it throws, logs `prefix` followed
// by the error's text ("[Client] Failed to fetch things: <error>") and throws
// the same error on, so that callers see it as it came.
template<typename T> QCoro::Task<T> logFailure(QString prefix, QCoro::Task<T> task)
{
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return;
        } else {
            co_return co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(prefix + describeException(error));
    std::rethrow_exception(error);
}

} // namespace net
