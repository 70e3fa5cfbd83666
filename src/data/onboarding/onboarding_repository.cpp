#include "data/onboarding/onboarding_repository.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/planning/planning_client.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

// The reply's `data` map, else the body when it is a map, else an empty map.
Json payload(const HttpResponse& response)
{
    if (!response.hasObjectBody())
        return Json::object();
    if (const Json* data = envelope::dataObject(response.body()))
        return *data;
    return response.body();
}

QString stepPath(const QString& stepId, const char* action)
{
    return RestPath(QStringLiteral("/onboarding/steps")).id(stepId).add(QString::fromLatin1(action));
}

template<typename T> QCoro::Task<T> readAs(QCoro::Task<HttpResponse> request)
{
    const HttpResponse response = co_await std::move(request);
    co_return T::fromJson(payload(response));
}

QCoro::Task<> sent(QCoro::Task<HttpResponse> request)
{
    co_await std::move(request);
}

QCoro::Task<step_onboarding::OnboardingStatus> completeAndRefresh(
    DioClient* client, QString reason, OnboardingRepository::SessionRefresh refresh)
{
    Json body = Json::object();
    body["reason"] = json::toStd(reason);
    const RequestBody request(body);
    const HttpResponse response = co_await client->put(QStringLiteral("/onboarding/complete"), request);
    const step_onboarding::OnboardingStatus status
        = step_onboarding::OnboardingStatus::fromJson(payload(response));
    if (refresh) {
        std::exception_ptr failure;
        try {
            co_await refresh();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            debugPrint(QStringLiteral("[OnboardingRepository] Session refresh after completion failed: ")
                + describeException(failure));
    }
    co_return status;
}

QCoro::Task<qint64> postAnswer(DioClient* client, Json body)
{
    const RequestBody request(body);
    const HttpResponse response = co_await client->post(QStringLiteral("/onboarding/qa/answer"), request);
    co_return json::Reader(payload(response)).integer("qaHistoryLength");
}

template<typename T> QCoro::Task<T> logged(const char* what, QCoro::Task<T> task)
{
    QString prefix
        = QStringLiteral("[OnboardingRepository] Error ") + QString::fromLatin1(what) + QStringLiteral(": ");
    return net::logFailure(std::move(prefix), std::move(task));
}

} // namespace

OnboardingRepository::OnboardingRepository(DioClient* client, SessionRefresh sessionRefresh)
    : _client(client)
    , _sessionRefresh(std::move(sessionRefresh))
{ }

QCoro::Task<step_onboarding::OnboardingConfig> OnboardingRepository::getConfig() const
{
    return logged("fetching config",
        readAs<step_onboarding::OnboardingConfig>(_client->get(QStringLiteral("/onboarding/config"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::getStatus() const
{
    return logged("fetching status",
        readAs<step_onboarding::OnboardingStatus>(_client->get(QStringLiteral("/onboarding"))));
}

QCoro::Task<step_onboarding::OnboardingSummary> OnboardingRepository::getSummary() const
{
    return logged("fetching summary",
        readAs<step_onboarding::OnboardingSummary>(_client->get(QStringLiteral("/onboarding/summary"))));
}

QCoro::Task<> OnboardingRepository::kickOff(QString stepId, Json data) const
{
    Json body = Json::object();
    body["step"] = json::toStd(stepId);
    if (data.is_object()) {
        for (const auto& [key, value] : data.items())
            body[key] = value;
    }
    const RequestBody request(body);
    return logged("kicking off step", sent(_client->put(QStringLiteral("/onboarding/kick-off"), request)));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::retryStep(QString stepId) const
{
    return logged(
        "retrying step", readAs<step_onboarding::OnboardingStatus>(_client->post(stepPath(stepId, "retry"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::skipStep(QString stepId) const
{
    return logged(
        "skipping step", readAs<step_onboarding::OnboardingStatus>(_client->put(stepPath(stepId, "skip"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::reset() const
{
    return logged("resetting onboarding",
        readAs<step_onboarding::OnboardingStatus>(_client->post(QStringLiteral("/onboarding/reset"))));
}

QCoro::Task<step_onboarding::OnboardingStatus> OnboardingRepository::completeOnboarding(QString reason) const
{
    return logged("completing onboarding", completeAndRefresh(_client, std::move(reason), _sessionRefresh));
}

QCoro::Task<step_onboarding::QANextResponse> OnboardingRepository::getQANext(
    QString stepId, QString substepId) const
{
    RequestOptions options;
    options.query = RestQuery()
                        .add(QStringLiteral("stepId"), stepId)
                        .add(QStringLiteral("substepId"), substepId)
                        .params();
    return logged("fetching QA next",
        readAs<step_onboarding::QANextResponse>(
            _client->get(QStringLiteral("/onboarding/qa/next"), options)));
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
    return logged("submitting QA answer", postAnswer(_client, std::move(body)));
}
