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

    // "/content/all" is the updates feed's (routes/updates_routes.cpp).
    const Json typedContent = Json { { "hasNextPage", false },
        { "items",
            Json::array({ Json { { "id", "c-1" }, { "title", "Coffee prices climb for the third month" },
                              { "contentType", "LINK" }, { "source", "Market Wire" },
                              { "publishedAt", isoDaysAgo(1) }, { "relevanceScore", 0.81 } },
                Json { { "id", "c-2" }, { "story", "A rival opened a second shop downtown." },
                    { "contentType", "TEXT" }, { "authorUsername", "citybeans" },
                    { "publishedAt", isoDaysAgo(2) } } }) } };
    backend.router(Host::api).on(
        "GET", QStringLiteral("/content/:type"), [&backend, typedContent](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("type")) == QLatin1String("all"))
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200, typedContent);
        });

    seed(backend, Host::api, "GET", QStringLiteral("/competitors"),
        Json { { "status", "success" },
            { "data",
                { { "items",
                    Json::array({ Json { { "competitorUserId", "cp-1" }, { "name", "City Beans" },
                        { "accounts",
                            Json::array({ Json { { "id", "cpa-1" }, { "platform", "instagram" },
                                              { "platformHandle", "citybeans" } },
                                Json { { "id", "cpa-2" }, { "platform", "youtube" },
                                    { "platformHandle", "citybeanstv" } } }) } } }) } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/sm-audit/reports"),
        Json { { "status", "success" },
            { "data",
                Json::array({ Json { { "id", "au-1" }, { "status", "COMPLETED" },
                                  { "startDate", isoDaysAgo(30) }, { "endDate", isoDaysAgo(0) },
                                  { "platforms", Json::array({ "INSTAGRAM", "FACEBOOK" }) },
                                  { "dashboardTeaser",
                                      "Instagram reach grew 12 % while Facebook held steady." },
                                  { "createdAt", isoDaysAgo(0) } },
                    Json { { "id", "au-pending" }, { "status", "PENDING" }, { "startDate", isoDaysAgo(14) },
                        { "endDate", isoDaysAgo(0) }, { "platforms", Json::array({ "INSTAGRAM" }) },
                        { "includeCompetitors", true }, { "userCount", 3 }, { "createdAt", isoDaysAgo(0) } },
                    Json { { "id", "au-failed" }, { "status", "FAILED" }, { "startDate", isoDaysAgo(60) },
                        { "endDate", isoDaysAgo(30) }, { "createdAt", isoDaysAgo(30) } } }) } });
    seed(backend, Host::api, "GET", QStringLiteral("/sm-audit/latest"),
        Json { { "status", "success" },
            { "data",
                { { "id", "au-1" }, { "status", "COMPLETED" }, { "startDate", isoDaysAgo(30) },
                    { "endDate", isoDaysAgo(0) }, { "createdAt", isoDaysAgo(0) } } } });
    seed(backend, Host::api, "GET", QStringLiteral("/dossier/mentions/current"),
        Json { { "success", true },
            { "data",
                { { "subjectName", "Olivia Owner" }, { "windowStart", isoDaysAgo(0) }, { "totalMentions", 4 },
                    { "byPlatform",
                        { { "news", 2 }, { "twitter", 1 }, { "reddit", 1 }, { "instagram", 0 } } },
                    { "synthesis", { { "executiveSummary", nullptr } } },
                    { "mentions",
                        Json::array({ Json { { "id", "conv-m1" }, { "platform", "news" },
                                          { "title", "Northwind Coffee expands to a second site" },
                                          { "snippet", "The owner said the new shop opens in spring." },
                                          { "sentiment", "positive" },
                                          { "sourceUrl", "https://news.example/northwind" },
                                          { "createdAt", isoDaysAgo(0) } },
                            Json { { "platform", "twitter" }, { "title", "Queue out the door again" },
                                { "sentiment", "neutral" }, { "sourceUrl", "https://x.example/post/1" },
                                { "createdAt", isoDaysAgo(0) } },
                            Json { { "id", "conv-m3" }, { "platform", "reddit" },
                                { "title", "Is Northwind overpriced?" }, { "sentiment", "negative" },
                                { "createdAt", isoDaysAgo(1) } },
                            Json { { "platform", "news" }, { "title", "  " },
                                { "snippet", "A short mention in a list." } } }) } } } });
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
    // The daily view ("view=days"), paged by "before" over more than one
    // page with gaps between days; the grouped list otherwise.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/reports"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.queryValue(QStringLiteral("view")) != QLatin1String("days"))
                return StandInReply::passOn();
            static const int kDayAges[] = { 1, 2, 5, 6, 7, 12, 13, 20, 21, 22, 40, 41 };
            const QString before = request.queryValue(QStringLiteral("before"));
            Json days = Json::array();
            int older = 0;
            for (int age : kDayAges) {
                const QString date = QDate::currentDate().addDays(-age).toString(Qt::ISODate);
                if (!before.isEmpty() && date >= before)
                    continue;
                if (days.size() >= 5) {
                    ++older;
                    continue;
                }
                days.push_back(Json { { "date", json::toStd(date) },
                    { "reportId", "day-" + json::toStd(date) },
                    { "generatedAt", json::toStd(date) + "T06:30:00Z" },
                    { "summary",
                        age % 2 ? "Sales held steady; two reviews need a reply."
                                : "A busy weekend lifted revenue." },
                    { "highlights",
                        Json::array({ Json {
                                          { "label", "Revenue" }, { "value", age % 2 ? "$1.2K" : "$2.4K" } },
                            Json { { "label", "Reviews" }, { "value", std::to_string(age % 5 + 1) } } }) } });
            }
            return StandInReply::json(200, Json { { "days", days }, { "older", { { "count", older } } } });
        });
    auto slot = [](const char* id, const char* label, const char* summary, int age) {
        return Json { { "id", id }, { "periodLabel", label }, { "summary", summary },
            { "generatedAt", isoDaysAgo(age) } };
    };
    seed(backend, Host::api, "GET", QStringLiteral("/reports"),
        Json { { "data",
            { { "goals",
                  Json::array(
                      { Json { { "goalId", "goal-1" }, { "goalName", "Grow weekend revenue 20 %" },
                            { "anchorSubjectId", "subj-1" }, { "anchorSubjectName", "Northwind Coffee" },
                            { "yesterday",
                                slot("rep-goal", "Yesterday", "Saturday beat the target by 8 %.", 1) },
                            { "lastWeek",
                                slot("rep-goal", "Last week", "On pace: three of four weekends up.", 3) },
                            { "lastMonth", slot("rep-empty", "Last month", "A quiet month.", 20) },
                            { "olderCount", 4 } },
                          Json { { "goalId", "goal-2" }, { "goalName", "Hire two baristas" },
                              { "anchorSubjectName", "" },
                              { "lastWeek", slot("rep-bad", "Last week", "One offer out.", 4) },
                              { "olderCount", 1 } },
                          Json { { "goalId", "goal-3" }, { "goalName", "Open the second site" } } }) },
                { "subjectGroups",
                    Json::array({ Json { { "subjectId", "subj-1" }, { "subjectName", "Northwind Coffee" },
                        { "reports",
                            Json::array(
                                { Json { { "id", "rep-1" }, { "period", "weekly" }, { "kind", "subject" },
                                    { "summary", "A steady week with stronger weekend sales." },
                                    { "generatedAt", isoDaysAgo(1) } } }) } } }) } } } });
}
