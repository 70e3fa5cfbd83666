#include "data/insights/social_analytics.h"

#include "base/lenient_json.h"

AccountAnalyticsRecord AccountAnalyticsRecord::fromJson(const Json& object)
{
    const json::Reader r(object);
    AccountAnalyticsRecord a;
    a.id = r.string("id");
    a.userId = r.string("userId");
    a.platform = r.string("platform");
    a.analyticsType = r.string("analyticsType");
    a.platformUserId = r.has("platformUserId") ? r.string("platformUserId") : r.string("accountId");
    a.capturedAt = r.string("capturedAt");
    a.metrics = r.object("metrics");
    a.status = r.string("status");
    a.createdAt = r.string("createdAt");
    return a;
}

std::optional<qint64> AccountAnalyticsRecord::numMetric(const char* key) const
{
    return lenient::integer(json::find(metrics, key));
}

std::optional<double> AccountAnalyticsRecord::doubleMetric(const char* key) const
{
    return lenient::real(json::find(metrics, key));
}

qint64 AccountAnalyticsRecord::followers() const
{
    for (const char* key :
        { "followers_count", "followers", "subscriber_count", "subscriberCount", "followerCount" }) {
        if (const std::optional<qint64> n = numMetric(key))
            return *n;
    }
    return 0;
}

qint64 AccountAnalyticsRecord::postsCount() const
{
    for (const char* key :
        { "posts_count", "post_count", "postsCount", "video_count", "videoCount", "posts", "tweet_count" }) {
        if (const std::optional<qint64> n = numMetric(key))
            return *n;
    }
    return 0;
}
