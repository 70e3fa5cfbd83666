#pragma once

#include "base/async.h"

#include <QPointer>

namespace detail {
template<typename Guard, typename Then>
QCoro::Task<> thenIfTrue(QPointer<Guard> guard, QCoro::Task<bool> question, Then then)
{
    const bool yes = co_await std::move(question);
    if (guard && yes)
        then();
}
} // namespace detail

// Starts `question` without waiting for it and, once it answers true while
// `guard` still lives, runs `then`: a page that leaves when its view model
// agrees to.
template<typename Guard, typename Then>
void runDetachedThen(Guard* guard, QCoro::Task<bool> question, Then then)
{
    runDetached(detail::thenIfTrue(QPointer<Guard>(guard), std::move(question), std::move(then)));
}
