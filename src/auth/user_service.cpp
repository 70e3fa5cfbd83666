#include "auth/user_service.h"

#include "net/dio_client.h"
#include "platform/data_cache.h"

#include <QPointer>

const QString UserService::profileCacheKey = QStringLiteral("profile");

QCoro::Task<Json> UserService::fetchUserProfile()
{
    return fetchUserProfile(DioClient::instance());
}

QCoro::Task<Json> UserService::fetchUserProfile(DioClient& client)
{
    QPointer<DioClient> guard(&client);
    DataCache::Fetch fetch = [guard]() -> QCoro::Task<Json> {
        if (!guard)
            throw std::runtime_error("The HTTP client is gone");
        HttpResponse response = co_await guard->get(QStringLiteral("/user/profile"));
        co_return response.body();
    };
    return DataCache::getOrFetch(profileMaxAgeSeconds, std::move(fetch), profileCacheKey);
}
