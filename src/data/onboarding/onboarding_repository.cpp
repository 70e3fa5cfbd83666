#include "data/onboarding/onboarding_repository.h"

#include "base/debug_print.h"
#include "net/dio_client.h"

OnboardingRepository::OnboardingRepository(DioClient* client)
    : _client(client ? client : &DioClient::instance())
{ }

QCoro::Task<Json> OnboardingRepository::reset() const
{
    DioClient* client = _client;
    try {
        auto request = client->post(QStringLiteral("/onboarding/reset"));
        const HttpResponse response = co_await std::move(request);
        if (!response.hasObjectBody())
            co_return Json::object();
        const Json* data = json::find(response.body(), "data");
        co_return data && data->is_object() ? *data : response.body();
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[OnboardingRepository] Error resetting onboarding: ")
            + QString::fromUtf8(error.what()));
        throw;
    }
}
