#pragma once

#include "base/loadable.h"
#include "data/onboarding/step_onboarding_models.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The summary's load: one first load and, when it brought no supporter
// card, exactly one follow-up after `followUpAfter`; a failed follow-up
// keeps what the first load showed.
class OnboardingSummaryModel : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<step_onboarding::OnboardingSummary>()>;
    OnboardingSummaryModel(Fetch fetch, OnboardingTimers& timers,
        std::chrono::milliseconds followUpAfter = std::chrono::seconds(4), QObject* parent = nullptr);
    ~OnboardingSummaryModel() override;

    const LoadState& state() const { return _summary; }
    // Until the first load settles.
    bool loading() const { return !_summary.isSettled(); }
    const std::optional<step_onboarding::OnboardingSummary>& summary() const { return _summary.value(); }
    std::optional<QString> error() const;
    QCoro::Task<> load(bool isRetry = false);

Q_SIGNALS:
    void changed();

private:
    Fetch _fetch;
    OnboardingTimers& _timers;
    std::chrono::milliseconds _followUpAfter;
    int _timer = 0;
    Loadable<step_onboarding::OnboardingSummary> _summary;
};
