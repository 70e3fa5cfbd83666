#include "features/dashboard/refresh_pulse.h"

#include <QEasingCurve>

RefreshPulse::RefreshPulse(QObject* parent)
    : QObject(parent)
{
    _timer.setInterval(33);
    connect(&_timer, &QTimer::timeout, this, &RefreshPulse::tick);
}

void RefreshPulse::setActive(bool active)
{
    if (active == _timer.isActive())
        return;
    if (active) {
        _clock.start();
        _timer.start();
    } else {
        _timer.stop();
    }
}

double RefreshPulse::veil() const
{
    return veilAt(_clock.isValid() ? _clock.elapsed() : 0);
}

double RefreshPulse::veilAt(qint64 elapsedMs)
{
    const qint64 inCycle = std::max<qint64>(elapsedMs, 0) % (2 * halfCycleMs);
    double t = double(inCycle) / halfCycleMs;
    if (t > 1)
        t = 2 - t;
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    return lowest + (highest - lowest) * curve.valueForProgress(t);
}
