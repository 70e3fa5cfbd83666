#pragma once

#include "task_runner.h"

// The auth tests' short name for runTask().
template<typename T> T run(QCoro::Task<T> task, int timeoutMs = 30000)
{
    return runTask(std::move(task), timeoutMs);
}
