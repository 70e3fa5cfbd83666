#pragma once

#include "base/loadable.h"
#include "features/onboarding_plan/plan_poller.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <exception>
#include <optional>

// One read of a plan page's data and how it ended: the reply, the server's
// "no goals yet" or any other failure (its text).
template<typename Reply> struct PlanRead {
    std::optional<Reply> reply;
    bool noGoals = false;
    std::optional<QString> failure;
};

// The read of a plan page's data. The data itself is the page's editable
// copy, spread over the page's state; the load keeps the read's phase and
// failure. A plan page's state starts with it.
struct PlanLoad {
    LoadOnly load;

    // Whether the page's data is not read yet (before the first read too).
    bool loading() const { return !load.isSettled(); }
    // The newest read's failure.
    std::optional<QString> loadError() const { return load.failure(); }
};

// A refusal no client throws, for the pages whose plan has no "no goals".
struct NoPlanRefusal { };

// Awaits `call` and sorts its end; `NoGoals` is the client's "no goals"
// refusal. The call is a named task of the caller (moved in).
template<typename NoGoals, typename Reply> QCoro::Task<PlanRead<Reply>> readPlan(QCoro::Task<Reply> call)
{
    PlanRead<Reply> read;
    try {
        read.reply = co_await std::move(call);
    } catch (const NoGoals&) {
        read.noGoals = true;
    } catch (const std::exception& e) {
        read.failure = QString::fromUtf8(e.what());
    } catch (...) {
        read.failure = QStringLiteral("unknown failure");
    }
    co_return read;
}

enum class PlanReadEnd { noGoals, pollFailed, failed, generating, ready };

// The common end of a read of a plan the server may still be generating
// (the plan sheets, rules and decisions pages): "no goals" and a failed
// load stop the poll; a failed poll changes nothing and the poll goes on;
// "generating" remakes the periodic poll; a ready plan stops it. The state's
// load, generating (and noGoals, where it has one) follow; the page takes
// the ready reply and sends the change.
template<typename State, typename Reply>
PlanReadEnd settleGeneratingRead(
    State& state, PlanPoller& poll, const PlanRead<Reply>& read, bool isPoll, bool generating)
{
    if (read.noGoals) {
        poll.stop();
        state.load.set({});
        state.generating = false;
        if constexpr (requires { state.noGoals; })
            state.noGoals = true;
        return PlanReadEnd::noGoals;
    }
    if (read.failure) {
        if (isPoll)
            return PlanReadEnd::pollFailed;
        poll.stop();
        state.load.fail(*read.failure);
        state.generating = false;
        return PlanReadEnd::failed;
    }
    state.load.set({});
    state.generating = generating;
    if (generating)
        poll.start();
    else
        poll.stop();
    return generating ? PlanReadEnd::generating : PlanReadEnd::ready;
}
