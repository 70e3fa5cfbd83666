#include "features/onboarding_plan/plan_poller.h"

#include "ui/onboarding/onboarding_timers.h"

#include <QObject>

PlanPoller::PlanPoller(Kind kind, std::chrono::milliseconds interval, OnboardingTimers& timers,
    const QObject* context, std::function<void()> tick)
    : _kind(kind)
    , _interval(interval)
    , _timers(timers)
    , _context(context)
    , _tick(std::move(tick))
{ }

PlanPoller::~PlanPoller()
{
    stop();
}

void PlanPoller::setCap(std::chrono::milliseconds cap, Clock now)
{
    _cap = cap;
    _now = std::move(now);
}

std::chrono::milliseconds PlanPoller::now() const
{
    if (_now)
        return _now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void PlanPoller::start()
{
    stop();
    _expired = false;
    _startedAt = now();
    schedule();
}

void PlanPoller::ensure()
{
    if (!isRunning())
        start();
}

void PlanPoller::stop()
{
    if (_timer != 0)
        _timers.cancel(_timer);
    _timer = 0;
    _awaiting = false;
}

void PlanPoller::answered()
{
    if (_kind != Kind::serialised || !_awaiting)
        return;
    _awaiting = false;
    if (_cap && now() - _startedAt >= *_cap) {
        _expired = true;
        return;
    }
    schedule();
}

void PlanPoller::schedule()
{
    _timer = _timers.start(_interval, _context, [this] { fire(); });
}

void PlanPoller::fire()
{
    _timer = 0;
    if (!_context)
        return;
    ++_ticks;
    switch (_kind) {
    case Kind::periodic:
        schedule();
        break;
    case Kind::oneShot:
        break;
    case Kind::serialised:
        _awaiting = true;
        break;
    }
    if (_tick)
        _tick();
}
