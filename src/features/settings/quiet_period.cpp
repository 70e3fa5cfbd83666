#include "features/settings/quiet_period.h"

#include <QTimer>

namespace {

class TimerQuietPeriod : public QuietPeriod {
public:
    TimerQuietPeriod()
    {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (auto fire = std::exchange(_fire, {}))
                fire();
        });
    }
    void restart(std::chrono::milliseconds period, std::function<void()> fire) override
    {
        _fire = std::move(fire);
        _timer.start(period);
    }
    void cancel() override
    {
        _timer.stop();
        _fire = {};
    }
    bool isRunning() const override { return _timer.isActive(); }

private:
    QTimer _timer;
    std::function<void()> _fire;
};

} // namespace

std::unique_ptr<QuietPeriod> QuietPeriod::timer()
{
    return std::make_unique<TimerQuietPeriod>();
}
