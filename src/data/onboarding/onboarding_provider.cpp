#include "data/onboarding/onboarding_provider.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "logging/log_redaction.h"
#include "net/error_translator.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

namespace step_onboarding {

namespace {

class EventLoopTimer : public OneShotTimer {
public:
    EventLoopTimer() { _timer.setSingleShot(true); }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        QObject::disconnect(_connection);
        _connection = QObject::connect(&_timer, &QTimer::timeout, std::move(fire));
        _timer.start(delay);
    }
    void stop() override
    {
        _timer.stop();
        QObject::disconnect(_connection);
    }

private:
    QTimer _timer;
    QMetaObject::Connection _connection;
};

QString trimmedText(const Json& object, const char* key)
{
    return json::lenientString(object, key).value_or(QString()).trimmed();
}

} // namespace

std::unique_ptr<OneShotTimer> eventLoopTimer()
{
    return std::make_unique<EventLoopTimer>();
}

OnboardingLoadTimeout::OnboardingLoadTimeout()
    : std::runtime_error("Onboarding did not respond within 15s")
{ }

std::chrono::milliseconds pollDelay(int pollCount)
{
    using namespace std::chrono_literals;
    if (pollCount <= 0)
        return 20s;
    if (pollCount <= 3)
        return 15s;
    if (pollCount <= 8)
        return 10s;
    return 5s;
}

std::optional<QString> introductionPrefill(const Json& profile)
{
    const Json* data = json::find(profile, "data");
    const Json& source = data && data->is_object() ? *data : profile;
    const QString name = trimmedText(source, "name");
    QString introduction = trimmedText(source, "introduction");
    if (name.isEmpty() && introduction.isEmpty())
        return std::nullopt;
    const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(" - ");
    if (!prefix.isEmpty() && introduction.startsWith(prefix))
        introduction = introduction.mid(prefix.size());
    if (name.isEmpty())
        return introduction;
    return prefix + introduction;
}

} // namespace step_onboarding

namespace {

using namespace std::chrono_literals;

constexpr auto kLoadLimit = 15s;

// The cause a failure's error line ends with, said for a person: the load's
// own time-out sentence, otherwise the friendly message (the raw text goes to
// the log).
QString shownCause(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const step_onboarding::OnboardingLoadTimeout& timeout) {
        return QString::fromUtf8(timeout.what());
    } catch (...) { }
    return friendlyErrorMessage(failure);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString orNullText(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

} // namespace

struct OnboardingProvider::Loaded {
    step_onboarding::OnboardingConfig config;
    step_onboarding::OnboardingStatus status;
};

OnboardingProvider::OnboardingProvider(OnboardingRepository repository, ProfileFetch profile,
    step_onboarding::TimerFactory timers, QObject* parent)
    : QObject(parent)
    , _repository(std::move(repository))
    , _profile(std::move(profile))
    , _timers(timers ? std::move(timers) : step_onboarding::TimerFactory(&step_onboarding::eventLoopTimer))
    , _pollTimer(_timers())
{ }

OnboardingProvider::~OnboardingProvider() = default;

QList<step_onboarding::OnboardingStep> OnboardingProvider::steps() const
{
    return _config ? _config->sortedSteps() : QList<step_onboarding::OnboardingStep>();
}

std::optional<step_onboarding::OnboardingStep> OnboardingProvider::currentStep() const
{
    if (!_config || !_status || !_status->currentStepId)
        return std::nullopt;
    return _config->getStepById(*_status->currentStepId);
}

double OnboardingProvider::progress() const
{
    if (!_config || !_status || _config->steps.isEmpty())
        return 0.0;
    return double(_status->completedCount()) / double(_config->steps.size());
}

bool OnboardingProvider::hasInProgressStep() const
{
    return _status && _status->hasInProgressStep();
}

step_onboarding::StepStatus OnboardingProvider::getStepStatus(const QString& stepId) const
{
    return _status ? _status->getStepStatus(stepId) : step_onboarding::StepStatus {};
}

void OnboardingProvider::notify()
{
    if (!_disposed)
        Q_EMIT changed();
}

void OnboardingProvider::log(const QString& text) const
{
    const QString line = redactSensitive(QStringLiteral("[Onboarding] ") + text);
    debugPrint(line);
    FileLogger::logNow(line);
}

QString OnboardingProvider::describeStatus() const
{
    return QStringLiteral("currentStepId=") + orNullText(_status ? _status->currentStepId : std::nullopt)
        + QStringLiteral(" overall=")
        + (_status ? step_onboarding::logName(_status->overallStatus) : QStringLiteral("null"))
        + QStringLiteral(" inProgress=") + boolText(hasInProgressStep());
}

// Both requests start at once; the load waits for both, or for the limit.
// A failed request does not end the wait early: the load fails with the
// first failure once both are in. Late results after the limit are dropped.
QCoro::Task<OnboardingProvider::Loaded> OnboardingProvider::loadBoth()
{
    struct Race {
        std::optional<step_onboarding::OnboardingConfig> config;
        std::optional<step_onboarding::OnboardingStatus> status;
        std::exception_ptr failure;
        int finished = 0;
        bool timedOut = false;
        bool settled = false;
        step_onboarding::detail::LoadSettled signal;
        void settle()
        {
            if (settled)
                return;
            settled = true;
            signal.fire();
        }
        void finishOne()
        {
            if (++finished == 2)
                settle();
        }
    };
    auto race = std::make_shared<Race>();
    std::unique_ptr<step_onboarding::OneShotTimer> limit = _timers();
    limit->start(kLoadLimit, [race] {
        race->timedOut = true;
        race->settle();
    });
    const auto configTask = [](OnboardingRepository repository, std::shared_ptr<Race> race) -> QCoro::Task<> {
        try {
            race->config = co_await repository.getConfig();
        } catch (...) {
            if (!race->failure)
                race->failure = std::current_exception();
        }
        race->finishOne();
    };
    const auto statusTask = [](OnboardingRepository repository, std::shared_ptr<Race> race) -> QCoro::Task<> {
        try {
            race->status = co_await repository.getStatus();
        } catch (...) {
            if (!race->failure)
                race->failure = std::current_exception();
        }
        race->finishOne();
    };
    OnboardingRepository forConfig = _repository;
    OnboardingRepository forStatus = _repository;
    runDetached(configTask(std::move(forConfig), race));
    runDetached(statusTask(std::move(forStatus), race));
    if (!race->settled)
        co_await qCoro(&race->signal, &step_onboarding::detail::LoadSettled::settled);
    limit->stop();
    if (race->timedOut && race->finished < 2)
        throw step_onboarding::OnboardingLoadTimeout();
    if (race->failure)
        std::rethrow_exception(race->failure);
    co_return Loaded { *race->config, *race->status };
}

QCoro::Task<> OnboardingProvider::initialize()
{
    if (_isLoading || _disposed)
        co_return;
    QPointer<OnboardingProvider> guard(this);
    log(QStringLiteral("initialize: start"));
    _isLoading = true;
    _error.reset();
    notify();
    std::exception_ptr failure;
    try {
        Loaded loaded = co_await loadBoth();
        if (!guard)
            co_return;
        _config = std::move(loaded.config);
        _status = std::move(loaded.status);
        log(QStringLiteral("initialize: loaded steps=") + QString::number(_config->steps.size())
            + QLatin1Char(' ') + describeStatus());
        runDetached(loadPrefill());
        if (hasInProgressStep()) {
            log(QStringLiteral("initialize: starting poll loop (in-progress step detected)"));
            startPolling();
        }
        _error.reset();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        const QString text = describeException(failure);
        _error = QStringLiteral("Failed to load onboarding: ") + shownCause(failure);
        log(QStringLiteral("initialize: ERROR ") + text);
    }
    _isLoading = false;
    notify();
    log(QStringLiteral("initialize: done isLoading=false hasError=") + boolText(_error.has_value()));
}

QCoro::Task<> OnboardingProvider::loadPrefill()
{
    if (!_profile)
        co_return;
    QPointer<OnboardingProvider> guard(this);
    std::exception_ptr failure;
    std::optional<Json> profile;
    try {
        profile = co_await _profile();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || _disposed)
        co_return;
    if (failure) {
        log(QStringLiteral("initialize: profile fetch for prefill failed (non-fatal): ")
            + describeException(failure));
        co_return;
    }
    if (!profile)
        co_return;
    const std::optional<QString> prefill = step_onboarding::introductionPrefill(*profile);
    if (!prefill)
        co_return;
    _prefill = prefill;
    log(QStringLiteral("initialize: prefilled intro length=") + QString::number(prefill->size()));
    notify();
}

QCoro::Task<> OnboardingProvider::refreshStatus()
{
    QPointer<OnboardingProvider> guard(this);
    std::exception_ptr failure;
    std::optional<step_onboarding::OnboardingStatus> status;
    try {
        status = co_await _repository.getStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || _disposed)
        co_return;
    if (failure) {
        debugPrint(QStringLiteral("[OnboardingProvider] Refresh error: ") + describeException(failure));
        co_return;
    }
    _status = std::move(status);
    notify();
}

QCoro::Task<> OnboardingProvider::fetchSummary()
{
    QPointer<OnboardingProvider> guard(this);
    try {
        co_await _repository.getSummary();
        if (guard)
            notify();
    } catch (...) {
        debugPrint(QStringLiteral("[OnboardingProvider] Summary error: ")
            + describeException(std::current_exception()));
    }
}

void OnboardingProvider::startPolling()
{
    stopPolling();
    _polling = true;
    _pollCount = 0;
    schedulePoll();
}

void OnboardingProvider::stopPolling()
{
    _pollTimer->stop();
    _polling = false;
    ++_pollGeneration;
}

void OnboardingProvider::schedulePoll()
{
    if (_disposed)
        return;
    _polling = true;
    const quint64 generation = _pollGeneration;
    QPointer<OnboardingProvider> guard(this);
    _pollTimer->start(step_onboarding::pollDelay(_pollCount), [guard, generation] {
        if (guard)
            runDetached(guard->poll(generation));
    });
}

QCoro::Task<> OnboardingProvider::poll(quint64 generation)
{
    QPointer<OnboardingProvider> guard(this);
    const int count = ++_pollCount;
    try {
        co_await refreshStatus();
        if (!guard || _disposed || generation != _pollGeneration)
            co_return;
        log(QStringLiteral("poll #") + QString::number(count) + QStringLiteral(": ") + describeStatus());
        const bool complete
            = _status && _status->overallStatus == step_onboarding::OnboardingState::completed;
        if (!complete && hasInProgressStep()) {
            schedulePoll();
            co_return;
        }
        log(QStringLiteral("poll: stopping (complete=") + boolText(complete) + QLatin1Char(')'));
        stopPolling();
        if (complete)
            co_await fetchSummary();
    } catch (...) {
        if (!guard || _disposed)
            co_return;
        log(QStringLiteral("poll #") + QString::number(count) + QStringLiteral(": ERROR ")
            + describeException(std::current_exception()));
        if (generation == _pollGeneration)
            schedulePoll();
    }
}

QCoro::Task<bool> OnboardingProvider::submitStep(QString stepId, Json data)
{
    if (_submission.isLoading() || _disposed)
        co_return false;
    QPointer<OnboardingProvider> guard(this);
    QStringList keys;
    if (data.is_object()) {
        for (const auto& [key, value] : data.items())
            keys << json::toQString(key);
    }
    log(QStringLiteral("submitStep: stepId=") + stepId + QStringLiteral(" dataKeys=[")
        + keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
    _submission.begin();
    _error.reset();
    notify();
    std::exception_ptr failure;
    try {
        co_await _repository.kickOff(stepId, std::move(data));
        if (!guard)
            co_return false;
        log(QStringLiteral("submitStep: kickoff accepted stepId=") + stepId);
        co_await refreshStatus();
        if (!guard)
            co_return false;
        startPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    if (failure) {
        const QString text = describeException(failure);
        _error = QStringLiteral("Failed to submit step: ") + shownCause(failure);
        log(QStringLiteral("submitStep: ERROR stepId=") + stepId + QLatin1Char(' ') + text);
    }
    _submission.set({});
    notify();
    co_return !failure;
}

QCoro::Task<bool> OnboardingProvider::retryStep(QString stepId)
{
    return mutate(Mutation::retry, std::move(stepId));
}

QCoro::Task<bool> OnboardingProvider::skipStep(QString stepId)
{
    return mutate(Mutation::skip, std::move(stepId));
}

QCoro::Task<bool> OnboardingProvider::completeOnboarding()
{
    return mutate(Mutation::complete, QString());
}

QCoro::Task<bool> OnboardingProvider::mutate(Mutation mutation, QString stepId)
{
    if (_submission.isLoading() || _disposed)
        co_return false;
    QPointer<OnboardingProvider> guard(this);
    _submission.begin();
    _error.reset();
    notify();
    std::exception_ptr failure;
    try {
        step_onboarding::OnboardingStatus status;
        switch (mutation) {
        case Mutation::retry:
            status = co_await _repository.retryStep(stepId);
            break;
        case Mutation::skip:
            status = co_await _repository.skipStep(stepId);
            break;
        case Mutation::complete: {
            QString reason = QStringLiteral("user_skipped");
            status = co_await _repository.completeOnboarding(std::move(reason));
            break;
        }
        }
        if (!guard)
            co_return false;
        _status = std::move(status);
        if (mutation == Mutation::retry)
            startPolling();
        else if (mutation == Mutation::complete)
            stopPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    if (failure) {
        const QString text = describeException(failure);
        const char* what = mutation == Mutation::retry ? "retry step"
            : mutation == Mutation::skip               ? "skip step"
                                                       : "complete onboarding";
        const char* line = mutation == Mutation::retry ? "Retry"
            : mutation == Mutation::skip               ? "Skip"
                                                       : "Complete onboarding";
        _error
            = QStringLiteral("Failed to ") + QLatin1String(what) + QStringLiteral(": ") + shownCause(failure);
        debugPrint(QStringLiteral("[OnboardingProvider] ") + QLatin1String(line) + QStringLiteral(" error: ")
            + text);
    }
    _submission.set({});
    notify();
    co_return !failure;
}

void OnboardingProvider::togglePlatform(const QString& platform)
{
    if (_platforms.contains(platform)) {
        if (_platforms.size() >= 2) {
            QStringList next = _platforms;
            next.removeAll(platform);
            _platforms = next;
        }
    } else {
        QStringList next = _platforms;
        next << platform;
        _platforms = next;
    }
    notify();
}

void OnboardingProvider::setLinkedinUsername(const QString& name)
{
    _linkedinUsername = name;
    notify();
}

void OnboardingProvider::dispose()
{
    stopPolling();
    _disposed = true;
}
