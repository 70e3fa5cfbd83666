#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>

class DioClient;

// A cached reader of the raw GET "/user/profile" answer for pages that need
// more than the User record (the cache key "profile", 7,200 seconds).
class UserService {
public:
    static constexpr qint64 profileMaxAgeSeconds = 7200;
    static const QString profileCacheKey; // "profile"

    // The whole answer body, not unwrapped. Request errors reach the caller.
    static QCoro::Task<Json> fetchUserProfile();
    static QCoro::Task<Json> fetchUserProfile(DioClient& client);
};
