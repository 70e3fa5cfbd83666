#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

// Where a view model's load stands.
//  - idle: nothing asked yet;
//  - loading: a load runs (what was loaded before stays readable);
//  - loaded: the newest load gave a value;
//  - failed: the newest load failed; error() says why in a person's words,
//    and the value of an earlier load stays.
enum class LoadPhase { idle, loading, loaded, failed };

// How a load shows while it runs: `marked` sets the loading phase and
// clears the error (the page shows that it loads); `quiet` leaves phase,
// value and error as they stand until the answer, for a refresh behind the
// content on show.
enum class LoadRun { marked, quiet };

// The part of a load state that does not depend on the value: what the
// load faces of a page read.
class LoadState {
public:
    LoadPhase phase() const { return _phase; }
    bool isIdle() const { return _phase == LoadPhase::idle; }
    bool isLoading() const { return _phase == LoadPhase::loading; }
    bool isLoaded() const { return _phase == LoadPhase::loaded; }
    bool hasFailed() const { return _phase == LoadPhase::failed; }
    // Whether the newest load has ended, with a value or a failure.
    bool isSettled() const { return isLoaded() || hasFailed(); }
    // The failure's text; empty unless failed.
    const QString& error() const { return _error; }
    // Whether some load gave a value (it may be an older one).
    bool hasValue() const { return _hasValue; }
    // The failure's text while failed; none otherwise.
    std::optional<QString> failure() const
    {
        return hasFailed() ? std::optional<QString>(_error) : std::nullopt;
    }
    // Whether two states show alike: phase, failure and whether a value
    // was given (which load is the newest is not compared).
    bool operator==(const LoadState& other) const
    {
        return _phase == other._phase && _error == other._error && _hasValue == other._hasValue;
    }

    // A load written out by hand, for the loads run() does not cover (one
    // made of several requests, a page of a paged list, a web view's own
    // loading): begin() marks it as run() does and gives its ticket; the
    // code checks isCurrent(ticket) after each await and settles it with
    // fail() or the value's set().
    using Ticket = quint64;
    Ticket begin(LoadRun how = LoadRun::marked)
    {
        if (how == LoadRun::marked) {
            _phase = LoadPhase::loading;
            _error.clear();
        }
        return ++_latest;
    }
    // Whether no newer load began (or reset) since `ticket`.
    bool isCurrent(Ticket ticket) const { return ticket == _latest; }
    // Ends the newest load as failed with `error`; the value stays.
    void fail(QString error)
    {
        _phase = LoadPhase::failed;
        _error = std::move(error);
    }

protected:
    LoadPhase _phase = LoadPhase::idle;
    QString _error;
    bool _hasValue = false;
    Ticket _latest = 0;
};

// A view model's load of one value: its phase, the value of the last load
// that gave one, and the failure of the newest load.
//
// run() starts a load: an answer that arrives after a newer run() started,
// or after the owner was destroyed, is dropped without touching anything.
// Words a load's failure for a person; an empty one leaves the failure without text.
using LoadDescribe = std::function<QString(std::exception_ptr error)>;

// The Loadable lives inside its owner (a member or a member of its state).
template<typename T> class Loadable : public LoadState {
public:
    // Turns the failure of a load into the sentence the page shows (asked
    // only for a failure that is kept).
    using Describe = LoadDescribe;
    using Changed = std::function<void()>;

    const std::optional<T>& value() const { return _value; }
    // The value for changes made in place (a tick, a removed row).
    std::optional<T>& value() { return _value; }
    // The value, or a default-made one before any load gave one.
    T valueOr(T fallback = T()) const { return _value.value_or(std::move(fallback)); }
    // The value, or an empty one kept for the purpose before any load gave
    // one: for accessors that hand out a reference.
    const T& valueOrEmpty() const
    {
        static const T empty {};
        return _value ? *_value : empty;
    }

    bool operator==(const Loadable& other) const requires std::equality_comparable<T>
    {
        return LoadState::operator==(other) && _value == other._value;
    }

    // Sets the value as though a load gave it.
    void set(T value)
    {
        _value = std::move(value);
        _hasValue = true;
        _error.clear();
        _phase = LoadPhase::loaded;
    }
    // Forgets the value and any load in flight.
    void reset()
    {
        ++_latest;
        _value.reset();
        _hasValue = false;
        _error.clear();
        _phase = LoadPhase::idle;
    }

    // Marks loading (keeping the value, clearing the error) and tells
    // `changed`, unless `how` is quiet; awaits `task` and stores its value or
    // the failure `describe` gives, then tells `changed`. Gives true when the
    // answer was applied: the owner is still alive and no newer run()
    // started meanwhile.
    QCoro::Task<bool> run(QObject* owner, QCoro::Task<T> task, Describe describe, Changed changed,
        LoadRun how = LoadRun::marked)
    {
        const Ticket ticket = begin(how);
        if (how == LoadRun::marked && changed)
            changed();
        QPointer<QObject> alive(owner);
        std::optional<T> answer;
        std::exception_ptr failure;
        try {
            answer.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive || !isCurrent(ticket))
            co_return false;
        if (answer)
            set(std::move(*answer));
        else
            fail(describe ? describe(failure) : QString());
        if (changed)
            changed();
        co_return true;
    }

private:
    std::optional<T> _value;
};

// A load that gives no value of its own (a web view's readiness, a check):
// only its phase and failure.
using LoadOnly = Loadable<std::monostate>;
