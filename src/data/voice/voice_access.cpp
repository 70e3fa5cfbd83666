#include "data/voice/voice_access.h"

#include "auth/auth_service.h"
#include "config/env_config.h"
#include "net/dio_client.h"

namespace voice_access {

QCoro::Task<std::optional<QString>> storedAccessToken()
{
    co_return co_await AuthService::instance().getAccessToken();
}

QCoro::Task<std::optional<QString>> freshAccessToken()
{
    co_await DioClient::instance().ensureValidToken();
    co_return co_await AuthService::instance().getAccessToken();
}

QString assistantBaseUrl()
{
    return EnvConfig::aiBaseUrl();
}

} // namespace voice_access
