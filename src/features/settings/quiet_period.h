#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

// A restartable one-shot timer: restart() runs `fire` once the period has
// passed without another restart; cancel() drops it. A test gives one it
// fires by hand.
class QuietPeriod {
public:
    virtual ~QuietPeriod() = default;
    virtual void restart(std::chrono::milliseconds period, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;

    // Over a QTimer of its own.
    static std::unique_ptr<QuietPeriod> timer();
};
