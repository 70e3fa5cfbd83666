#pragma once

#include "net/net_fixture.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

// A task started without waiting for it, to run several at once.
struct Launched {
    bool done = false;
    std::exception_ptr error;
};

inline std::shared_ptr<Launched> launch(QCoro::Task<> task)
{
    auto state = std::make_shared<Launched>();
    auto runner = [](QCoro::Task<> t, std::shared_ptr<Launched> s) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    };
    runner(std::move(task), state);
    return state;
}

// Runs `task` and gives the exception of type E it threw; fails the wait
// when it threw nothing or something else.
template<typename E, typename T> std::optional<E> thrownBy(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

inline QByteArray bodyOf(const FakeRequest& request)
{
    return json::dump(request.json());
}
