#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

// One timer of the engine: single-shot or repeating, restartable.
class DesktopContextTimer {
public:
    virtual ~DesktopContextTimer() = default;
    // (Re)starts the timer; `fire` runs after `ms` (every `ms` when repeating).
    virtual void start(int ms, bool repeating, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The clock, timers and random source of the engine and its uploader,
// injected so that tests drive them without waiting.
struct DesktopContextRuntime {
    std::function<QDateTime()> now;
    std::function<std::unique_ptr<DesktopContextTimer>()> makeTimer;
    // A whole number in [low, high).
    std::function<int(int low, int high)> bounded;

    // The wall clock, QTimer and the system's random source.
    static DesktopContextRuntime system();
};
