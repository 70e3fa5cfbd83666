#include "data/voice/voice_access.h"

#include "config/env_config.h"
#include "net/dio_client.h"
#include "net/token_store.h"

namespace voice_access {

QCoro::Task<std::optional<QString>> storedAccessToken()
{
    co_return co_await TokenStore::accessToken();
}

QCoro::Task<std::optional<QString>> freshAccessToken(DioClient* client)
{
    co_await client->ensureValidToken();
    co_return co_await TokenStore::accessToken();
}

QString assistantBaseUrl()
{
    return EnvConfig::aiBaseUrl();
}

} // namespace voice_access
