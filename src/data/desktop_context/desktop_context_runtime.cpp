#include "data/desktop_context/desktop_context_runtime.h"

#include <QRandomGenerator>
#include <QTimer>

namespace {

class QtTimer : public DesktopContextTimer {
public:
    QtTimer()
    {
        QObject::connect(&_timer, &QTimer::timeout, [this] { fireNow(); });
    }
    void start(int ms, bool repeating, std::function<void()> fire) override
    {
        _fire = std::move(fire);
        _timer.setSingleShot(!repeating);
        _timer.start(ms);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    void fireNow()
    {
        // A copy: the callback may restart this timer with another one.
        const std::function<void()> fire = _fire;
        if (fire)
            fire();
    }
    QTimer _timer;
    std::function<void()> _fire;
};

} // namespace

DesktopContextRuntime DesktopContextRuntime::system()
{
    DesktopContextRuntime runtime;
    runtime.now = [] { return QDateTime::currentDateTime(); };
    runtime.makeTimer = [] { return std::make_unique<QtTimer>(); };
    runtime.bounded = [](int low, int high) { return int(QRandomGenerator::global()->bounded(low, high)); };
    return runtime;
}
