#include "features/onboarding_discovery/discovery_lines.h"

DiscoveryLineQueue::DiscoveryLineQueue(OnboardingTimers& timers, QObject* parent)
    : DiscoveryLineQueue(timers, Timing {}, parent)
{ }

DiscoveryLineQueue::DiscoveryLineQueue(OnboardingTimers& timers, Timing timing, QObject* parent)
    : QObject(parent)
    , _timers(timers)
    , _timing(timing)
{ }

DiscoveryLineQueue::~DiscoveryLineQueue()
{
    if (_timer)
        _timers.cancel(_timer);
}

void DiscoveryLineQueue::enqueue(const Json& rawList)
{
    if (_shown >= maxShown || !rawList.is_array())
        return;
    for (const Json& element : rawList) {
        if (!element.is_object())
            continue;
        PamperingHook hook;
        try {
            hook = PamperingHook::fromJson(element);
        } catch (...) {
            continue;
        }
        if (hook.text.isEmpty() || !(hook.confidence >= minConfidence) || _seen.contains(hook.text))
            continue;
        const bool alreadyQueued = std::any_of(_queue.cbegin(), _queue.cend(),
            [&](const PamperingHook& queued) { return queued.text == hook.text; });
        if (alreadyQueued)
            continue;
        if (_shown + _queue.size() >= maxShown)
            break;
        _queue << hook;
    }
    showNext();
}

void DiscoveryLineQueue::showNext()
{
    if (_current || _queue.isEmpty())
        return;
    _current = _queue.takeFirst();
    _seen.insert(_current->text);
    ++_shown;
    _visible = true;
    Q_EMIT changed();
    restartTimer(_timing.show, &DiscoveryLineQueue::fadeOut);
}

void DiscoveryLineQueue::fadeOut()
{
    _visible = false;
    Q_EMIT changed();
    restartTimer(_timing.gap, &DiscoveryLineQueue::clearCurrent);
}

void DiscoveryLineQueue::clearCurrent()
{
    _current.reset();
    Q_EMIT changed();
    showNext();
}

void DiscoveryLineQueue::restartTimer(std::chrono::milliseconds delay, void (DiscoveryLineQueue::*then)())
{
    if (_timer)
        _timers.cancel(_timer);
    _timer = _timers.start(delay, this, [this, then] {
        _timer = 0;
        (this->*then)();
    });
}
