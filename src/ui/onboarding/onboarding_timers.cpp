#include "ui/onboarding/onboarding_timers.h"

#include <QTimer>

#include <algorithm>

namespace {

class SystemTimers : public OnboardingTimers {
public:
    int start(std::chrono::milliseconds delay, const QObject* context, std::function<void()> fn) override
    {
        const int id = _next++;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        _timers.insert(id, timer);
        QPointer<const QObject> guard(context);
        const bool hasContext = context != nullptr;
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, guard, hasContext, fn] {
            cancel(id);
            if (hasContext && !guard)
                return;
            fn();
        });
        if (context)
            QObject::connect(context, &QObject::destroyed, timer, [this, id] { cancel(id); });
        timer->start(delay);
        return id;
    }

    void cancel(int id) override
    {
        if (QTimer* timer = _timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    int _next = 1;
    QHash<int, QTimer*> _timers;
};

} // namespace

OnboardingTimers& OnboardingTimers::system()
{
    static SystemTimers timers;
    return timers;
}

int FakeOnboardingTimers::start(
    std::chrono::milliseconds delay, const QObject* context, std::function<void()> fn)
{
    const int id = _next++;
    _timers.insert(
        id, Timer { _now + delay, QPointer<const QObject>(context), context != nullptr, std::move(fn) });
    return id;
}

void FakeOnboardingTimers::cancel(int id)
{
    _timers.remove(id);
}

std::chrono::milliseconds FakeOnboardingTimers::nextDue() const
{
    if (_timers.isEmpty())
        return std::chrono::milliseconds(-1);
    std::chrono::milliseconds earliest = _timers.begin()->due;
    for (const Timer& timer : _timers)
        earliest = std::min(earliest, timer.due);
    return earliest - _now;
}

void FakeOnboardingTimers::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds end = _now + by;
    for (;;) {
        int dueId = 0;
        std::chrono::milliseconds dueAt = end + std::chrono::milliseconds(1);
        for (auto it = _timers.cbegin(); it != _timers.cend(); ++it) {
            if (it->due <= end && (it->due < dueAt || (it->due == dueAt && it.key() < dueId))) {
                dueAt = it->due;
                dueId = it.key();
            }
        }
        if (!dueId)
            break;
        Timer timer = _timers.take(dueId);
        _now = timer.due;
        if (timer.hasContext && !timer.context)
            continue;
        timer.fn();
    }
    _now = end;
}
