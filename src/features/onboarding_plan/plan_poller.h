#pragma once

#include <QPointer>

#include <chrono>
#include <functional>

class OnboardingTimers;
class QObject;

// The polls of the plan-review pages, on an injectable clock. Four kinds:
//  - periodic: a tick every interval, not waiting for the answer of the
//    last one; start() remakes it (the plan sheets, rules, watch and
//    decisions pages call it on each "still generating" answer), ensure()
//    starts it only when none runs, and a failed tick does not stop it;
//  - one-shot: one tick an interval after start() (the tracking plan's
//    reload after each answer while warming);
//  - serialised: the next tick an interval after the last answer
//    (answered()), given up once `cap` has passed since start() (the
//    activation's watch).
// A tick runs only while `context` exists.
class PlanPoller {
public:
    enum class Kind { periodic, oneShot, serialised };
    using Clock = std::function<std::chrono::milliseconds()>;

    PlanPoller(Kind kind, std::chrono::milliseconds interval, OnboardingTimers& timers,
        const QObject* context, std::function<void()> tick);
    ~PlanPoller();
    PlanPoller(const PlanPoller&) = delete;
    PlanPoller& operator=(const PlanPoller&) = delete;

    // The serialised poll's limit and the clock it is measured on (unset:
    // the steady clock).
    void setCap(std::chrono::milliseconds cap, Clock now = {});

    void start();
    void ensure();
    void stop();
    // The serialised poll's answer came: the next tick, unless the cap passed
    // (then it stops and expired() says so).
    void answered();

    bool isRunning() const { return _timer != 0; }
    bool expired() const { return _expired; }
    // Ticks run so far.
    int ticks() const { return _ticks; }

private:
    void schedule();
    void fire();
    std::chrono::milliseconds now() const;

    Kind _kind;
    std::chrono::milliseconds _interval;
    OnboardingTimers& _timers;
    QPointer<const QObject> _context;
    std::function<void()> _tick;
    std::optional<std::chrono::milliseconds> _cap;
    Clock _now;
    std::chrono::milliseconds _startedAt { 0 };
    int _timer = 0;
    int _ticks = 0;
    bool _expired = false;
    bool _awaiting = false;
};
