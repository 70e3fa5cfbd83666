#include "data/onboarding/onboarding_repository.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json_object_builder.h"
#include "data/onboarding/onboarding_transport.h"
#include "logging/log_redaction.h"

#include <type_traits>

namespace {

QString stepActionPath(const QString& stepId, const char* action)
{
    return RestPath(QStringLiteral("/onboarding/steps")).id(stepId).add(QString::fromLatin1(action));
}

template<typename T> QCoro::Task<T> readStepReply(QCoro::Task<OnboardingAnswer> request)
{
    const OnboardingAnswer answer = co_await std::move(request);
    co_return T::fromJson(envelope::dataOrBodyOrEmpty(answer.body));
}

QCoro::Task<> sentOnly(QCoro::Task<OnboardingAnswer> request)
{
    co_await std::move(request);
}

// The shared completion logs a failed PUT itself; a reply that does not read
// as a status is logged here, with the same line.
QCoro::Task<step_onboarding::OnboardingStatus> completedStatus(QCoro::Task<Json> completion)
{
    const Json payload = co_await std::move(completion);
    std::exception_ptr failure;
    try {
        co_return step_onboarding::OnboardingStatus::fromJson(payload);
    } catch (...) {
        failure = std::current_exception();
    }
    debugPrint(
        QStringLiteral("[OnboardingRepository] Error completing onboarding: ") + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<qint64> historyLength(QCoro::Task<OnboardingAnswer> request)
{
    const OnboardingAnswer answer = co_await std::move(request);
    co_return json::Reader(envelope::dataOrBodyOrEmpty(answer.body)).integer("qaHistoryLength");
}

// Logs a failure through the redaction (an interview answer or a server's
// message may quote what the leader typed) and throws it on as it came.
template<typename T> QCoro::Task<T> loggedStepCall(const char* what, QCoro::Task<T> task)
{
    const QString prefix
        = QStringLiteral("[OnboardingRepository] Error ") + QString::fromLatin1(what) + QStringLiteral(": ");
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return;
        } else {
            co_return co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(prefix + redactSensitive(describeException(error)));
    std::rethrow_exception(error);
}

} // namespace

OnboardingRepository::OnboardingRepository(DioClient* client, SessionRefresh sessionRefresh)
    : OnboardingRepository(
        onboarding::transportFor(onboarding::ClientKind::stepBased, client), std::move(sessionRefresh))
{ }

OnboardingRepository::OnboardingRepository(
    std::shared_ptr<OnboardingTransport> transport, SessionRefresh sessionRefresh)
    : _transport(std::move(transport))
    , _sessionRefresh(std::move(sessionRefresh))
{ }

QCoro::Task<step_onboarding::OnboardingConfig> OnboardingRepository::getConfig() const
{
    return loggedStepCall("fetching config",
        readStepReply<step_onboarding::OnboardingConfig>(
            _transport->get(QStringLiteral("/onboarding/config"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::getStatus() const
{
    return loggedStepCall("fetching status",
        readStepReply<step_onboarding::OnboardingStatus>(_transport->get(QStringLiteral("/onboarding"))));
}

QCoro::Task<step_onboarding::OnboardingSummary> OnboardingRepository::getSummary() const
{
    return loggedStepCall("fetching summary",
        readStepReply<step_onboarding::OnboardingSummary>(
            _transport->get(QStringLiteral("/onboarding/summary"))));
}

QCoro::Task<> OnboardingRepository::kickOff(QString stepId, Json data) const
{
    Json body = Json::object();
    body["step"] = json::toStd(stepId);
    body = json::overlaid(body, data);
    return loggedStepCall("kicking off step",
        sentOnly(_transport->put(QStringLiteral("/onboarding/kick-off"), std::move(body))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::retryStep(QString stepId) const
{
    return loggedStepCall("retrying step",
        readStepReply<step_onboarding::OnboardingStatus>(_transport->post(stepActionPath(stepId, "retry"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::skipStep(QString stepId) const
{
    return loggedStepCall("skipping step",
        readStepReply<step_onboarding::OnboardingStatus>(_transport->put(stepActionPath(stepId, "skip"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::reset() const
{
    return loggedStepCall("resetting onboarding",
        readStepReply<step_onboarding::OnboardingStatus>(
            _transport->post(QStringLiteral("/onboarding/reset"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::completeOnboarding(QString reason) const
{
    return completedStatus(onboarding::completeOnboarding(*_transport, std::move(reason), _sessionRefresh));
}

QCoro::Task<step_onboarding::QANextResponse> OnboardingRepository::getQANext(
    QString stepId, QString substepId) const
{
    const QueryParams query = RestQuery()
                                  .add(QStringLiteral("stepId"), stepId)
                                  .add(QStringLiteral("substepId"), substepId)
                                  .params();
    return loggedStepCall("fetching QA next",
        readStepReply<step_onboarding::QANextResponse>(
            _transport->get(QStringLiteral("/onboarding/qa/next"), query)));
}

QCoro::Task<qint64> OnboardingRepository::submitQAAnswer(
    Json answer, QString mode, std::optional<QString> rawContent, QString stepId, QString substepId) const
{
    Json body = Json::object();
    body["stepId"] = json::toStd(stepId);
    body["substepId"] = json::toStd(substepId);
    body["answer"] = std::move(answer);
    body["mode"] = json::toStd(mode);
    if (rawContent)
        body["rawContent"] = json::toStd(*rawContent);
    return loggedStepCall("submitting QA answer",
        historyLength(_transport->post(QStringLiteral("/onboarding/qa/answer"), std::move(body))));
}
