#include "features/onboarding_discovery/auto_skip_prompt.h"

AutoSkipPrompt::AutoSkipPrompt(OnboardingTimers& timers, Show show, QObject* parent)
    : AutoSkipPrompt(timers, std::chrono::milliseconds(900), std::move(show), parent)
{ }

AutoSkipPrompt::AutoSkipPrompt(
    OnboardingTimers& timers, std::chrono::milliseconds batch, Show show, QObject* parent)
    : QObject(parent)
    , _timers(timers)
    , _batch(batch)
    , _show(std::move(show))
{ }

AutoSkipPrompt::~AutoSkipPrompt()
{
    if (_timer)
        _timers.cancel(_timer);
}

void AutoSkipPrompt::queue(const ResearchSubstepEntry& entry)
{
    _queue << entry;
    if (_timer)
        _timers.cancel(_timer);
    _timer = _timers.start(_batch, this, [this] {
        _timer = 0;
        fire();
    });
}

QString AutoSkipPrompt::message(const QList<ResearchSubstepEntry>& batch)
{
    if (batch.size() == 1)
        return QStringLiteral("I couldn't find much on %1. Want to tell me?").arg(batch.first().title);
    return QStringLiteral("I couldn't find much on %1 of these. Want to tell me?").arg(batch.size());
}

void AutoSkipPrompt::fire()
{
    if (_queue.isEmpty())
        return;
    const QList<ResearchSubstepEntry> batch = std::exchange(_queue, {});
    if (_show)
        _show(message(batch), batch);
}
