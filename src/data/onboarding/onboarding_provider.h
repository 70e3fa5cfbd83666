#pragma once

#include "base/loadable.h"
#include "data/onboarding/onboarding_repository.h"
#include "data/onboarding/step_onboarding_models.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace step_onboarding {

// A one-shot timer the provider schedules its polls and its load limit on;
// tests hand in timers they fire themselves.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls `fire` once after `delay`; a timer started again forgets the
    // earlier call.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};
using TimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;
// One-shot timers on the event loop (QTimer).
std::unique_ptr<OneShotTimer> eventLoopTimer();

// The load of the configuration and the status did not end in time.
class OnboardingLoadTimeout : public std::runtime_error {
public:
    OnboardingLoadTimeout();
};

// The delay before the next status poll after `pollCount` polls: 20 s
// first, then 15 s three times, 10 s five times and 5 s from then on.
std::chrono::milliseconds pollDelay(int pollCount);

// The introduction to put into the introduction step's input, from the
// leader's profile (its `data` map when it has one): "name - introduction",
// the introduction alone, or "name - " when there is only the name; an
// introduction already starting with "name - " is not doubled. None when
// both are empty.
std::optional<QString> introductionPrefill(const Json& profile);

namespace detail {
// Tells a waiting load that it may go on.
class LoadSettled : public QObject {
    Q_OBJECT
public:
    void fire() { Q_EMIT settled(); }
Q_SIGNALS:
    void settled();
};
} // namespace detail

} // namespace step_onboarding

// The change notifier behind the step-based onboarding page: it loads the
// step configuration and the status (at most 15 s), polls the status while
// the server works on a step (quicker the longer it runs), sends the
// leader's input for a step, retries, skips and completes, holds the
// platforms chosen for the introduction and a LinkedIn user name, and
// prefills the introduction from the profile. Its own lines ("[Onboarding]
// ...") go, redacted, to the debug output and the file log.
class OnboardingProvider : public QObject {
    Q_OBJECT
public:
    // The signed-in user's profile reply (GET /user/profile); none without one.
    using ProfileFetch = std::function<QCoro::Task<std::optional<Json>>()>;

    OnboardingProvider(OnboardingRepository repository, ProfileFetch profile,
        step_onboarding::TimerFactory timers = {}, QObject* parent = nullptr);
    ~OnboardingProvider() override;

    const std::optional<step_onboarding::OnboardingConfig>& config() const { return _config; }
    const std::optional<step_onboarding::OnboardingStatus>& status() const { return _status; }
    bool isLoading() const { return _isLoading; }
    bool isSubmitting() const { return _submission.isLoading(); }
    const std::optional<QString>& error() const { return _error; }
    const QStringList& onboardingPlatforms() const { return _platforms; }
    const std::optional<QString>& linkedinUsername() const { return _linkedinUsername; }
    const std::optional<QString>& introductionPrefill() const { return _prefill; }
    bool isPolling() const { return _polling; }

    QList<step_onboarding::OnboardingStep> steps() const;
    std::optional<step_onboarding::OnboardingStep> currentStep() const;
    // Completed and skipped steps over the configured ones; 0 without them.
    double progress() const;
    bool hasInProgressStep() const;
    step_onboarding::StepStatus getStepStatus(const QString& stepId) const;

    // Loads configuration and status; polls when a step is in progress. A
    // second call while one runs does nothing.
    QCoro::Task<> initialize();
    // Reads the status again; a failure is only written to the debug output.
    QCoro::Task<> refreshStatus();
    QCoro::Task<> fetchSummary();
    // The four mutations: false at once while one of them runs; false with
    // `error` set when the call fails.
    QCoro::Task<bool> submitStep(QString stepId, Json data);
    QCoro::Task<bool> retryStep(QString stepId);
    QCoro::Task<bool> skipStep(QString stepId);
    // Ends the onboarding with the reason "user_skipped".
    QCoro::Task<bool> completeOnboarding();
    // Adds a platform, or removes it while at least two are chosen.
    void togglePlatform(const QString& platform);
    void setLinkedinUsername(const QString& name);
    // Stops polling; nothing the provider started notifies afterwards.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    struct Loaded;
    QCoro::Task<Loaded> loadBoth();
    QCoro::Task<> loadPrefill();
    void startPolling();
    void stopPolling();
    void schedulePoll();
    QCoro::Task<> poll(quint64 generation);
    void notify();
    void log(const QString& text) const;
    QString describeStatus() const;
    enum class Mutation { retry, skip, complete };
    QCoro::Task<bool> mutate(Mutation mutation, QString stepId);

    OnboardingRepository _repository;
    ProfileFetch _profile;
    step_onboarding::TimerFactory _timers;
    std::unique_ptr<step_onboarding::OneShotTimer> _pollTimer;
    std::optional<step_onboarding::OnboardingConfig> _config;
    std::optional<step_onboarding::OnboardingStatus> _status;
    bool _isLoading = false;
    // A step's submission on its way.
    LoadOnly _submission;
    std::optional<QString> _error;
    QStringList _platforms { QStringLiteral("twitter") };
    std::optional<QString> _linkedinUsername;
    std::optional<QString> _prefill;
    bool _polling = false;
    int _pollCount = 0;
    // Moves on whenever polling starts or stops, so that a poll in flight
    // from an earlier loop schedules nothing.
    quint64 _pollGeneration = 0;
    bool _disposed = false;
};
