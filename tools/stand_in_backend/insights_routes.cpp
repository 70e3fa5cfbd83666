// Seeded outside data for the owner (general API and social media hosts):
// ads, social analytics, connected accounts with their posts, trackers,
// watched content, reports, competitors, audits and mentions dossiers.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>

namespace {

using Host = StandInBackend::Host;

std::string isoDaysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate).toStdString() + "T09:00:00Z";
}

// Answers `body` to a signed-in caller.
void seed(StandInBackend& backend, Host host, const char* method, const QString& path, Json body)
{
    backend.router(host).on(method, path, [&backend, body](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, body);
    });
}

Json campaign(const char* id, const char* name, const char* status, int impressions, int clicks, double spend)
{
    return Json { { "id", id }, { "name", name }, { "status", status }, { "objective", "OUTCOME_TRAFFIC" },
        { "metrics",
            { { "impressions", impressions }, { "clicks", clicks }, { "spend", spend },
                { "ctr", impressions ? 100.0 * clicks / impressions : 0.0 }, { "currency", "USD" } } } };
}

Json adsStats(const QString& platform)
{
    if (platform == QLatin1String("meta"))
        return Json::array({ Json { { "adAccountId", "act_1001" }, { "displayName", "Northwind Meta" },
            { "totalStats", { { "impressions", 184000 }, { "clicks", 5120 }, { "spend", 2310.5 } } },
            { "campaigns",
                Json::array({ campaign("m-spring", "Spring launch", "ACTIVE", 120000, 3900, 1640.0),
                    campaign("m-retarget", "Retargeting", "PAUSED", 64000, 1220, 670.5) }) } } });
    if (platform == QLatin1String("google"))
        return Json::array({ Json { { "adAccountId", "g-22" }, { "displayName", "Northwind Search" },
            { "totalStats", { { "impressions", 91000 }, { "clicks", 4100 }, { "spend", 1480.0 } } },
            { "campaigns",
                Json::array({ campaign("g-brand", "Brand terms", "ACTIVE", 91000, 4100, 1480.0) }) } } });
    return Json::array(
        { Json { { "adAccountId", "li-7" }, { "error", "Reconnect LinkedIn to see this account" } } });
}

Json dailySeries(const QString& platform)
{
    Json days = Json::array();
    for (int d = 29; d >= 0; --d) {
        const int base = platform == QLatin1String("meta") ? 6000 : 3000;
        days.push_back(
            Json { { "date", QDate::currentDate().addDays(-d).toString(Qt::ISODate).toStdString() },
                { "impressions", base + (d * 137) % 900 }, { "clicks", base / 35 + d % 17 },
                { "spend", base / 80.0 + d % 9 } });
    }
    return Json::array({ Json { { "daily", days } } });
}

} // namespace

void registerInsightsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(Host::api);
    api.on("POST", QStringLiteral("/ads-analytics/stats"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json {
                { "success", true }, { "data", adsStats(request.queryValue(QStringLiteral("platform"))) } });
    });
    api.on("POST", QStringLiteral("/ads-analytics/daily"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "success", true },
                { "data", dailySeries(request.queryValue(QStringLiteral("platform"))) } });
    });
    seed(backend, Host::api, "GET", QStringLiteral("/ads-management/adsets"),
        Json { { "success", true },
            { "data",
                Json::array({ Json { { "displayName", "Northwind Meta" },
                    { "adSets",
                        Json::array({ Json { { "id", "as-1" }, { "name", "Returning visitors" },
                            { "status", "ACTIVE" }, { "dailyBudget", 40 },
                            { "metrics", { { "impressions", 52000 }, { "clicks", 1800 } } } } }) } } }) } });
    seed(backend, Host::api, "GET", QStringLiteral("/ads-management/ads"),
        Json { { "success", true },
            { "data",
                Json::array({ Json { { "ads",
                    Json::array({ Json { { "id", "ad-1" }, { "name", "Spring hero video" },
                        { "status", "ACTIVE" }, { "creativeType", "VIDEO" } } }) } } }) } });
    for (const char* method : { "PUT", "DELETE" }) {
        seed(backend, Host::api, method, QStringLiteral("/ads-management/campaigns/:id"),
            Json { { "success", true } });
    }
    seed(backend, Host::api, "PUT", QStringLiteral("/ads-management/audiences/:id/dayparting"),
        Json { { "success", true } });

    const Json accounts = Json::array({
        Json { { "id", "sm-1" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig-501" },
            { "username", "northwind.coffee" }, { "displayName", "Northwind Coffee" },
            { "accountStatus", "ACTIVE" } },
        Json { { "id", "sm-2" }, { "platform", "FACEBOOK" }, { "platformUserId", "fb-77" },
            { "displayName", "Northwind Coffee Roasters" }, { "accountStatus", "ACTIVE" } },
    });
    seed(backend, Host::api, "GET", QStringLiteral("/user/social-media-accounts"),
        Json { { "status", "success" }, { "data", { { "accounts", accounts } } } });
    // A category names the messaging accounts, which the messaging routes answer.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/sm-accounts/:user"), [&backend, accounts](const StandInRequest& request) {
            if (!request.queryValue(QStringLiteral("category")).isEmpty())
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "accounts", accounts } } } });
        });
    Json captures = Json::array();
    for (int d = 28; d >= 0; d -= 7) {
        captures.push_back(Json { { "id", "an-ig-" + std::to_string(d) }, { "platform", "instagram" },
            { "platformUserId", "ig-501" }, { "analyticsType", "ACCOUNT" }, { "capturedAt", isoDaysAgo(d) },
            { "metrics",
                { { "followers_count", 12400 - d * 40 }, { "media_count", 310 - d / 7 },
                    { "impressions", 8200 + d * 10 }, { "engagementRate", 3.1 + d / 100.0 } } } });
        captures.push_back(Json { { "id", "an-fb-" + std::to_string(d) }, { "platform", "facebook" },
            { "platformUserId", "fb-77" }, { "analyticsType", "ACCOUNT" }, { "capturedAt", isoDaysAgo(d) },
            { "metrics", { { "followers", 5300 - d * 12 }, { "posts", 890 }, { "impressions", 4100 } } } });
    }
    seed(backend, Host::api, "GET", QStringLiteral("/analytics"),
        Json { { "status", "success" }, { "data", captures } });

    seed(backend, Host::sm, "POST", QStringLiteral("/instagram/media"),
        Json { { "data",
            Json::array({ Json { { "id", "ig-m1" }, { "caption", "First light roast of the season" },
                { "media_type", "IMAGE" }, { "like_count", 412 }, { "comments_count", 23 },
                { "timestamp", isoDaysAgo(2) } } }) } });
    seed(backend, Host::sm, "GET", QStringLiteral("/facebook/get-user-posts"),
        Json { { "data",
            Json::array({ Json { { "id", "fb-p1" }, { "message", "Our new roastery opens Saturday." },
                { "likes", { { "summary", { { "total_count", 96 } } } } },
                { "created_time", isoDaysAgo(3) } } }) } });

    seed(backend, Host::api, "GET", QStringLiteral("/tracking/news/feeds"),
        Json {
            { "feeds", Json::array({ Json { { "id", "feed-1" }, { "name", "Specialty coffee news" } } }) } });
    for (const char* type : { "twitter", "youtube", "facebook", "instagram", "reddit" }) {
        seed(backend, Host::api, "GET", QStringLiteral("/tracking/") + QLatin1String(type),
            Json { { "data", { { "items", Json::array() } } } });
    }

    seed(backend, Host::api, "GET", QStringLiteral("/content/:type"),
        Json { { "hasNextPage", false },
            { "items",
                Json::array({ Json { { "id", "c-1" }, { "title", "Coffee prices climb for the third month" },
                                  { "contentType", "LINK" }, { "source", "Market Wire" },
                                  { "publishedAt", isoDaysAgo(1) }, { "relevanceScore", 0.81 } },
                    Json { { "id", "c-2" }, { "story", "A rival opened a second shop downtown." },
                        { "contentType", "TEXT" }, { "authorUsername", "citybeans" },
                        { "publishedAt", isoDaysAgo(2) } } }) } });

    seed(backend, Host::api, "GET", QStringLiteral("/competitors"),
        Json { { "status", "success" },
            { "data",
                { { "items",
                    Json::array({ Json { { "competitorUserId", "cp-1" }, { "name", "City Beans" },
                        { "accounts",
                            Json::array({ Json { { "id", "cpa-1" }, { "platform", "instagram" },
                                { "platformHandle", "citybeans" } } }) } } }) } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/sm-audit/reports"),
        Json { { "status", "success" },
            { "data",
                Json::array({ Json { { "id", "au-1" }, { "status", "COMPLETED" },
                    { "startDate", isoDaysAgo(30) }, { "endDate", isoDaysAgo(0) },
                    { "platforms", Json::array({ "INSTAGRAM", "FACEBOOK" }) },
                    { "dashboardTeaser", "Instagram reach grew 12 % while Facebook held steady." },
                    { "createdAt", isoDaysAgo(0) } } }) } });
    seed(backend, Host::api, "GET", QStringLiteral("/sm-audit/latest"),
        Json { { "status", "success" },
            { "data",
                { { "id", "au-1" }, { "status", "COMPLETED" }, { "startDate", isoDaysAgo(30) },
                    { "endDate", isoDaysAgo(0) }, { "createdAt", isoDaysAgo(0) } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/dossier/mentions/current"),
        Json { { "success", true }, { "data", { { "mentions", Json::array() }, { "period", "week" } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/bios/world-tracking"),
        Json { { "status", "ok" },
            { "data",
                { { "platforms",
                    Json::array(
                        { Json { { "platform", "reddit" }, { "label", "Reddit" }, { "globallyOn", true },
                              { "streamCount", 2 }, { "activeStreamCount", 1 }, { "state", "on" },
                              { "detail",
                                  { { "watches",
                                        Json::array({ Json { { "streamId", "stream-1" },
                                            { "term", "specialty coffee" }, { "active", true } } }) },
                                      { "rules", Json::array() } } } },
                            Json { { "platform", "youtube" }, { "label", "YouTube" }, { "streamCount", 0 },
                                { "state", "off" } } }) } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/reports"),
        Json { { "data",
            { { "subjectGroups",
                Json::array({ Json { { "subjectId", "subj-1" }, { "subjectName", "Northwind Coffee" },
                    { "reports",
                        Json::array({ Json { { "id", "rep-1" }, { "period", "weekly" }, { "kind", "subject" },
                            { "summary", "A steady week with stronger weekend sales." },
                            { "generatedAt", isoDaysAgo(1) } } }) } } }) } } } });
}
