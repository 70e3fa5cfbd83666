#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

// Where the onboarding strips get their one-shot timers from, so that their
// schedules run on a fake clock in tests. A timer fires at most once; a
// cancelled one never fires.
class OnboardingTimers {
public:
    virtual ~OnboardingTimers() = default;
    // Starts a one-shot timer; `fn` runs unless `context` has gone first.
    virtual int start(std::chrono::milliseconds delay, const QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(int id) = 0;

    // The event loop's timers.
    static OnboardingTimers& system();
};

// A hand-driven clock for tests: advance() fires every timer that is due, in
// the order of their deadlines.
class FakeOnboardingTimers : public OnboardingTimers {
public:
    int start(std::chrono::milliseconds delay, const QObject* context, std::function<void()> fn) override;
    void cancel(int id) override;
    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const { return _now; }
    int pending() const { return int(_timers.size()); }
    // The delay left on the earliest pending timer, or -1 ms when none runs.
    std::chrono::milliseconds nextDue() const;

private:
    struct Timer {
        std::chrono::milliseconds due;
        QPointer<const QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };
    std::chrono::milliseconds _now { 0 };
    int _next = 1;
    QHash<int, Timer> _timers;
};
