#include "data/onboarding/onboarding_repository.h"

#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

QCoro::Task<Json> postReset(DioClient* client)
{
    auto request = client->post(QStringLiteral("/onboarding/reset"));
    const HttpResponse response = co_await std::move(request);
    if (!response.hasObjectBody())
        co_return Json::object();
    const Json* data = json::find(response.body(), "data");
    co_return data && data->is_object() ? *data : response.body();
}

} // namespace

OnboardingRepository::OnboardingRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<Json> OnboardingRepository::reset() const
{
    QString prefix = QStringLiteral("[OnboardingRepository] Error resetting onboarding: ");
    QCoro::Task<Json> task = postReset(_client);
    return net::logFailure(std::move(prefix), std::move(task));
}
