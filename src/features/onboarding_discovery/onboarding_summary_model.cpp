#include "features/onboarding_discovery/onboarding_summary_model.h"

#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

using namespace step_onboarding;

OnboardingSummaryModel::OnboardingSummaryModel(
    Fetch fetch, OnboardingTimers& timers, std::chrono::milliseconds followUpAfter, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _timers(timers)
    , _followUpAfter(followUpAfter)
{ }

OnboardingSummaryModel::~OnboardingSummaryModel()
{
    if (_timer)
        _timers.cancel(_timer);
}

std::optional<QString> OnboardingSummaryModel::error() const
{
    return _summary.failure();
}

QCoro::Task<> OnboardingSummaryModel::load(bool isRetry)
{
    QPointer<OnboardingSummaryModel> guard(this);
    // The follow-up runs behind the page the first load brought.
    const LoadState::Ticket ticket = _summary.begin(isRetry ? LoadRun::quiet : LoadRun::marked);
    std::optional<OnboardingSummary> summary;
    QString failure;
    try {
        auto call = _fetch();
        summary = co_await std::move(call);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!guard || !_summary.isCurrent(ticket))
        co_return;
    if (!summary) {
        // The follow-up only adds the supporter card: its failure keeps the
        // page that the first load brought.
        if (isRetry && _summary.value())
            co_return;
        _summary.fail(QStringLiteral("Failed to load summary: ") + failure);
        Q_EMIT changed();
        co_return;
    }
    _summary.set(*summary);
    Q_EMIT changed();
    if (!isRetry && !summary->supporterCard && !_timer) {
        _timer = _timers.start(_followUpAfter, this, [guard] {
            if (!guard)
                return;
            guard->_timer = 0;
            runDetached(guard->load(true));
        });
    }
}
