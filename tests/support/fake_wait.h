#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until `condition` holds or `timeoutMs` passed; gives
// the condition's last value. Unlike QTest::qWaitFor it does not sleep
// between rounds, so a stream of many small pieces is not slowed down.
// Test side only.
bool fakeWaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

inline constexpr std::chrono::milliseconds fakeSettleQuiet { 30 };
inline constexpr std::chrono::milliseconds fakeSettleCap { 5000 };

// Runs the event loop until the thread has settled, so that a test can then
// check that something did NOT happen (no request, no second request, no
// change) instead of waiting a fixed time and hoping it would have.
//
// Settled means: for at least `quiet` of wall time and at least three
// event-loop rounds in a row, this thread delivered no queued call or queued
// signal, no deferred delete, no zero-interval timer (QTimer 0, a coroutine
// resumed through one), no socket notification and no custom event, and no
// live FakeSettleProbe reported work; every FakeHost keeps one that reports
// a connection accepted, bytes read or written, a request partly received,
// or an answer not yet handed to its socket. So a chain of deferred steps
// the code started (a request queued with Qt's network access manager,
// whose HTTP thread then reaches the host) has run its course when this
// returns, as long as each step follows the last within `quiet`.
//
// Timers with an interval (a debounce, polling, animation frames) and
// painting and layout do not count as activity, nor does a queued call
// delivered in a round with painting or layout or right after one (code
// that defers a step to just after each frame would otherwise keep an
// animated page busy for ever); where time itself is the subject, wait for
// the timer's interval instead. A held or hanging answer is not work either.
// Gives false, with a warning naming what was busy last, when the thread
// was still busy at `cap`. Test side only.
[[nodiscard]] bool fakeSettle(
    std::chrono::milliseconds quiet = fakeSettleQuiet, std::chrono::milliseconds cap = fakeSettleCap);

// Work fakeSettle cannot see in the event queue. While a probe lives,
// fakeSettle counts the thread as busy in every round where `busy` gives
// true; `busy` may report activity since it was last called.
class FakeSettleProbe {
public:
    explicit FakeSettleProbe(std::function<bool()> busy);
    ~FakeSettleProbe();
    FakeSettleProbe(const FakeSettleProbe&) = delete;
    FakeSettleProbe& operator=(const FakeSettleProbe&) = delete;

    bool busy() const { return _busy(); }

private:
    std::function<bool()> _busy;
};
