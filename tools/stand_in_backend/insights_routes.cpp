// Seeded outside data for the owner (general API and social media hosts):
// ads, social analytics, connected accounts with their posts, trackers,
// watched content, reports, competitors, audits and mentions dossiers, and
// the world tracking cards, whose watch pauses and resumes.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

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

Json withStatus(Json c, const char* status)
{
    if (status)
        c["status"] = status;
    else
        c.erase("status");
    return c;
}

// Every case the campaigns table shows: each status bucket, no status, a
// dormant row, locked accounts with and without a reason, a rejection,
// conversions and reach, and an id with "/".
Json adsStats(const QString& platform)
{
    if (platform == QLatin1String("meta")) {
        Json rejected = campaign("m-rejected", "Festival reel", "REJECTED", 0, 0, 0);
        rejected["rejection"] = { { "platformReason", "AD_TEXT_OVER_LIMIT" },
            { "plainEnglish", "Meta flagged the reel's cover for too much text." },
            { "suggestedAction", "Swap the cover for a cleaner frame and resubmit." } };
        Json converting = campaign("m-spring", "Spring launch", "ACTIVE", 120000, 3900, 1640.0);
        converting["metrics"]["conversions"] = 212;
        converting["metrics"]["reach"] = 64000;
        converting["createdAt"] = isoDaysAgo(40);
        Json slash = campaign("m/2024/brand", "Brand always-on", "ACTIVE", 18000, 240, 310.0);
        slash["createdAt"] = "2024-11-04T23:30:00-02:00";
        return Json::array({
            Json { { "adAccountId", "act_1001" }, { "displayName", "Northwind Meta" },
                { "totalStats", { { "impressions", 184000 }, { "clicks", 5120 }, { "spend", 2310.5 } } },
                { "campaigns",
                    Json::array(
                        { converting, campaign("m-retarget", "Retargeting", "PAUSED", 64000, 1220, 670.5),
                            campaign("m-spinning", "Weekend offer", "META_IN_PROCESS", 0, 0, 0),
                            campaign("m-draft", "Holiday teaser", "DRAFT", 0, 0, 0),
                            campaign("m-archived", "Old launch", "ARCHIVED", 0, 0, 0), rejected, slash }) } },
            Json { { "adAccountId", "act_2002" }, { "displayName", "Northwind Events" },
                { "accountLocked", true },
                { "campaigns",
                    Json::array({ campaign("m-locked", "Gala night", "ACTIVE", 5200, 61, 48.0) }) } },
        });
    }
    if (platform == QLatin1String("google"))
        return Json::array({ Json { { "adAccountId", "g-22" }, { "displayName", "Northwind Search" },
            { "totalStats", { { "impressions", 91000 }, { "clicks", 4100 }, { "spend", 1480.0 } } },
            { "campaigns",
                Json::array({ campaign("g-brand", "Brand terms", "ACTIVE", 91000, 4100, 1480.0),
                    withStatus(campaign("g-unknown", "", "DRAFT", 0, 0, 0), nullptr),
                    campaign("g-review", "Display test", "IN_REVIEW", 0, 0, 0) }) } } });
    return Json::array({
        Json { { "adAccountId", "li-7" }, { "error", "Reconnect LinkedIn to see this account" } },
        Json { { "adAccountId", "li-8" }, { "displayName", "Northwind B2B" }, { "accountLocked", true },
            { "accountLockReason", "LinkedIn put this account on a billing hold." },
            { "campaigns",
                Json::array({ campaign("li-leads", "Lead gen Q2", "ACTIVE", 8800, 72, 96.0),
                    campaign("li-done", "Q1 awareness", "LINKEDIN_COMPLETED", 0, 0, 0) }) } },
    });
}

// The campaign changes the stand-in keeps, so that the table reloaded after
// a pause, a resume or a delete shows it: the status last set and the
// campaigns deleted, by campaign id.
struct CampaignChanges {
    QHash<QString, std::string> statuses;
    QSet<QString> deleted;
};

Json withChanges(Json accounts, const CampaignChanges& changes)
{
    for (Json& account : accounts) {
        if (!account.contains("campaigns"))
            continue;
        Json kept = Json::array();
        for (Json& c : account["campaigns"]) {
            const QString id = QString::fromStdString(c.value("id", std::string()));
            if (changes.deleted.contains(id))
                continue;
            if (const auto status = changes.statuses.constFind(id); status != changes.statuses.constEnd())
                c["status"] = *status;
            kept.push_back(std::move(c));
        }
        account["campaigns"] = std::move(kept);
    }
    return accounts;
}

// Two Meta accounts report the same dates; Google one account.
Json dailySeries(const QString& platform)
{
    const auto days = [](int base, int shift) {
        Json list = Json::array();
        for (int d = 29; d >= 0; --d) {
            list.push_back(
                Json { { "date", QDate::currentDate().addDays(-d).toString(Qt::ISODate).toStdString() },
                    { "impressions", base + (d * 137 + shift) % 900 }, { "clicks", base / 35 + d % 17 },
                    { "spend", base / 80.0 + d % 9 } });
        }
        return list;
    };
    if (platform == QLatin1String("meta"))
        return Json::array({ Json { { "daily", days(6000, 0) } }, Json { { "daily", days(900, 311) } } });
    if (platform == QLatin1String("google"))
        return Json::array({ Json { { "daily", days(3000, 0) } } });
    return Json::array({ Json { { "error", "Reconnect LinkedIn to see this account" } } });
}

Json adSetsFor(const QString& campaignId, const QString& platform)
{
    if (platform == QLatin1String("linkedin"))
        return Json::array({ Json { { "displayName", "Northwind B2B" }, { "adSets", Json::array() } } });
    Json daily { { "id", "as-1" }, { "name", "Returning visitors" }, { "status", "ACTIVE" },
        { "dailyBudget", 40 }, { "optimizationGoal", "LINK_CLICKS" },
        { "metrics",
            { { "impressions", 52000 }, { "clicks", 1800 }, { "spend", 410.0 }, { "ctr", 3.46 },
                { "currency", "USD" } } } };
    Json lifetime { { "id", "as-2" }, { "name", "Lookalike 2%" }, { "status", "PAUSED" },
        { "lifetimeBudget", 1200 },
        { "metrics",
            { { "impressions", 9000 }, { "clicks", 40 }, { "spend", 88.0 }, { "ctr", 0.44 },
                { "currency", "USD" } } } };
    if (campaignId == QLatin1String("m-draft"))
        return Json::array();
    return Json::array({ Json { { "displayName", "Northwind Meta" },
                             { "adSets", Json::array({ daily, lifetime }) } },
        Json { { "displayName", "Northwind Events" }, { "error", "Meta is rate-limiting this account" } } });
}

// Pictures from the artifact media routes.
Json adsFor(const QString& adSetId, const QString& mediaBase)
{
    const std::string photo = QString(mediaBase + QStringLiteral("/stand-in/media/photo.png")).toStdString();
    Json withAssets { { "id", "ad-1" }, { "name", "Spring hero video" }, { "status", "ACTIVE" },
        { "creativeType", "VIDEO" },
        { "assets",
            Json::array({ Json { { "type", "image" }, { "url", photo } },
                Json { { "type", "image" }, { "url", photo } } }) },
        { "metrics",
            { { "impressions", 31000 }, { "clicks", 1200 }, { "spend", 240.0 }, { "ctr", 3.87 } } } };
    Json previewOnly { { "id", "ad-2" }, { "name", "Carousel of blends" }, { "status", "IN_REVIEW" },
        { "creativeType", "CAROUSEL" }, { "creativePreviewUrl", photo },
        { "metrics", { { "impressions", 400 }, { "clicks", 0 }, { "spend", 3.0 }, { "ctr", 0 } } } };
    Json neither { { "id", "ad-3" }, { "name", "" }, { "status", "PAUSED" } };
    if (adSetId == QLatin1String("as-2"))
        return Json::array({ Json { { "ads", Json::array() } } });
    return Json::array({ Json { { "ads", Json::array({ withAssets, previewOnly, neither }) } } });
}

} // namespace

void registerInsightsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(Host::api);
    const auto changes = std::make_shared<CampaignChanges>();
    api.on(
        "POST", QStringLiteral("/ads-analytics/stats"), [&backend, changes](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "success", true },
                    { "data",
                        withChanges(adsStats(request.queryValue(QStringLiteral("platform"))), *changes) } });
        });
    api.on("POST", QStringLiteral("/ads-analytics/daily"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "success", true },
                { "data", dailySeries(request.queryValue(QStringLiteral("platform"))) } });
    });
    api.on("GET", QStringLiteral("/ads-management/adsets"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "success", true },
                { "data",
                    adSetsFor(request.queryValue(QStringLiteral("campaignId")),
                        request.queryValue(QStringLiteral("platform"))) } });
    });
    api.on("GET", QStringLiteral("/ads-management/ads"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "success", true },
                { "data",
                    adsFor(request.queryValue(QStringLiteral("adSetId")),
                        backend.baseUrl(Host::api).toString()) } });
    });

    // Campaign changes: a campaign whose id holds "fail" is refused with the
    // platform's own message, one holding "slow" answers after about two
    // seconds; everything else succeeds, and a status set or a deletion is
    // kept for the next campaigns list.
    const auto change = [&backend, changes](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        if (id.contains(QStringLiteral("fail")) || id.contains(QStringLiteral("rejected")))
            return StandInReply::json(400,
                Json { { "success", false },
                    { "message", "(#17) User request limit reached on this ad account" } });
        // Only the campaign route changes a campaign's status or removes it:
        // time-of-day windows go to the audience of the same id.
        const bool campaignRoute = request.path.startsWith(QStringLiteral("/ads-management/campaigns/"));
        if (campaignRoute && request.method == "DELETE")
            changes->deleted.insert(id);
        else if (const Json body = request.json();
                 campaignRoute && body.contains("status") && body["status"].is_string())
            changes->statuses.insert(id, body["status"].get<std::string>());
        StandInReply ok = StandInReply::json(200, Json { { "success", true } });
        if (!id.contains(QStringLiteral("slow")) && !id.contains(QStringLiteral("spinning")))
            return ok;
        QList<QByteArray> pieces(100);
        pieces << ok.body;
        return StandInReply::stream("application/json", std::move(pieces));
    };
    for (const char* method : { "PUT", "DELETE" })
        api.on(method, QStringLiteral("/ads-management/campaigns/:id"), change);
    api.on("PUT", QStringLiteral("/ads-management/audiences/:id/dayparting"), change);

    const Json accounts = Json::array({
        Json { { "id", "sm-1" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig-501" },
            { "username", "northwind.coffee" }, { "displayName", "Northwind Coffee" },
            { "accountStatus", "ACTIVE" } },
        Json { { "id", "sm-2" }, { "platform", "FACEBOOK" }, { "platformUserId", "fb-77" },
            { "displayName", "Northwind Coffee Roasters" }, { "accountStatus", "ACTIVE" } },
    });
    // The analytics page also names the events account and the LinkedIn
    // community page (with its source label); ig-502 is named by its address.
    Json analyticsAccounts = accounts;
    analyticsAccounts.push_back(
        Json { { "id", "sm-3" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig-503" },
            { "displayName", "Northwind Events" }, { "accountStatus", "ACTIVE" } });
    analyticsAccounts.push_back(Json { { "id", "sm-4" }, { "platform", "LINKEDIN" },
        { "platformUserId", "li-31" }, { "displayName", "Northwind Coffee Co." },
        { "accountStatus", "ACTIVE" }, { "metadata", { { "sourceProvider", "linkedinCommunity" } } } });
    backend.router(Host::api).on("GET", QStringLiteral("/user/social-media-accounts"),
        [&backend, analyticsAccounts](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const bool owners = StandInBackend::leaderFor(caller, request) == u"user-owner";
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "accounts", owners ? analyticsAccounts : Json::array() } } } });
        });
    // A category names the messaging accounts, which the messaging routes answer.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/sm-accounts/:user"), [&backend, accounts](const StandInRequest& request) {
            if (!request.queryValue(QStringLiteral("category")).isEmpty())
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            // The Northwind accounts are the owner's coffee bar's.
            const bool owners = StandInBackend::leaderFor(caller, request) == u"user-owner";
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "accounts", owners ? accounts : Json::array() } } } });
        });
    // A year of weekly captures (daily over the last week for the coffee
    // account): three Instagram accounts, one named only by its address,
    // the Facebook page and a LinkedIn community page. Answered for the
    // period asked ("startDate" to "endDate", whole days).
    Json captures = Json::array();
    auto addCapture = [&captures](const char* platform, const char* user, int d, Json metrics) {
        captures.push_back(Json { { "id", std::string("an-") + user + "-" + std::to_string(d) },
            { "platform", platform }, { "platformUserId", user }, { "analyticsType", "ACCOUNT" },
            { "capturedAt", isoDaysAgo(d) }, { "metrics", std::move(metrics) } });
    };
    for (int d = 364; d >= 0; d -= d > 7 ? 7 : 1) {
        addCapture("instagram", "ig-501", d,
            { { "followers_count", 12400 - d * 20 }, { "media_count", 310 - d / 7 },
                { "posts_count", 310 - d / 7 }, { "impressions", 8200 + d * 10 },
                { "engagementRate", 3.1 + d / 1000.0 } });
        if (d % 7 != 0)
            continue;
        addCapture("facebook", "fb-77", d,
            { { "followers", 5300 - d * 8 }, { "posts", 890 }, { "impressions", 4100 } });
        addCapture("instagram", "ig-502", d,
            { { "followers_count", 2100 + (364 - d) * 3 }, { "posts_count", 48 }, { "impressions", 900 },
                { "engagementRate", 4.2 }, { "url", "https://www.instagram.example/northwind.pastry" } });
        addCapture("instagram", "ig-503", d,
            { { "followers", std::to_string(640 + (364 - d)) }, { "posts", "12" }, { "viewCount", 150 } });
        addCapture("linkedinCommunity", "li-31", d,
            { { "followerCount", 880 + (364 - d) / 2 }, { "post_count", 20 }, { "impressions", 300 },
                { "engagementRate", "1.8" } });
    }
    backend.router(Host::api).on(
        "GET", QStringLiteral("/analytics"), [&backend, captures](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string from = request.queryValue(QStringLiteral("startDate")).toStdString();
            const std::string to = request.queryValue(QStringLiteral("endDate")).toStdString();
            Json shown = Json::array();
            for (const Json& capture : captures) {
                const std::string day = capture.at("capturedAt").get<std::string>().substr(0, 10);
                if ((from.empty() || day >= from) && (to.empty() || day <= to))
                    shown.push_back(capture);
            }
            return StandInReply::json(200, Json { { "status", "success" }, { "data", shown } });
        });

    // The connected accounts' posts, comments and profiles are the social
    // pages' (routes/social_routes.cpp).

    seed(backend, Host::api, "GET", QStringLiteral("/tracking/news/feeds"),
        Json { { "feeds",
            Json::array({ Json { { "id", "feed-1" }, { "name", "Specialty coffee news" },
                              { "url", "https://news.example/coffee/rss.xml" } },
                Json { { "id", "feed-2" }, { "name", "Downtown business wire" },
                    { "url", "https://wire.example/downtown/rss.xml" } } }) } });
    // The social types page 20 at a time; Twitter has more than one page.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/tracking/:type"), [&backend](const StandInRequest& request) {
            const QString type = request.params.value(QStringLiteral("type"));
            if (type == QLatin1String("news"))
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json all = Json::array();
            const int count = type == QLatin1String("twitter") ? 27 : 3;
            for (int i = 1; i <= count; ++i) {
                const std::string n = std::to_string(i);
                const std::string t = type.toStdString();
                if (type == QLatin1String("twitter"))
                    all.push_back(Json { { "id", "tw-" + n }, { "screen_name", "coffee_voice_" + n },
                        { "url", "https://x.com/coffee_voice_" + n } });
                else if (type == QLatin1String("facebook"))
                    all.push_back(Json { { "id", "fbp-" + n }, { "name", "Harbour Roasters " + n },
                        { "url", "https://www.facebook.com/harbour-roasters-" + n },
                        { "followerCount", 1200 * i } });
                else if (type == QLatin1String("instagram"))
                    all.push_back(Json { { "id", "igp-" + n }, { "username", "latteart_" + n },
                        { "url", "https://www.instagram.com/latteart_" + n }, { "followerCount", 800 * i } });
                else
                    all.push_back(Json { { "id", t + "-" + n }, { "title", t + " source " + n },
                        { "url", "https://" + t + ".example/source-" + n } });
            }
            bool pageOk = false;
            bool limitOk = false;
            const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt(&pageOk));
            const int limit = std::max(1, request.queryValue(QStringLiteral("limit")).toInt(&limitOk));
            Json items = Json::array();
            for (int i = (page - 1) * limit; i < int(all.size()) && i < page * limit; ++i)
                items.push_back(all[std::size_t(i)]);
            const int total = int(all.size());
            return StandInReply::json(200,
                Json { { "data",
                    { { "items", items },
                        { "pagination",
                            { { "page", page }, { "limit", limit }, { "total", total },
                                { "totalPages", (total + limit - 1) / limit },
                                { "hasNext", page * limit < total } } } } } });
        });

    // "/content/all" is the updates feed's (routes/updates_routes.cpp); a
    // typed page reads the same feed of the world the request reaches.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/content/:type"), [&backend](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("type")) == QLatin1String("all"))
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            // Pages count from 0, as the updates feed asks for them.
            const std::vector<Json>& feed = backend.worldFor(caller, request).updates;
            const int limit = std::clamp(request.queryValue(QStringLiteral("limit")).toInt(), 1, 100);
            const int page = std::max(0, request.queryValue(QStringLiteral("page")).toInt());
            const std::size_t from = std::size_t(page) * std::size_t(limit);
            Json items = Json::array();
            for (std::size_t i = from; i < feed.size() && i < from + std::size_t(limit); ++i)
                items.push_back(feed[i]);
            return StandInReply::json(
                200, Json { { "hasNextPage", from + std::size_t(limit) < feed.size() }, { "items", items } });
        });

    // "/competitors" is the competitors pages' (routes/competitors_routes.cpp).
    // The social audits and the mentions of the world a request reaches
    // (see StandInWorld::reputation()); none for a workspace without a
    // business.
    const auto reputed = [&backend](const char* path,
                             std::function<Json(const StandInWorld::Reputation&)> answer, Json none) {
        backend.router(Host::api).on(
            "GET", QString::fromLatin1(path), [&backend, answer, none](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                const std::optional<StandInWorld::Reputation> reputation
                    = backend.worldFor(caller, request).reputation();
                return StandInReply::json(200, reputation ? answer(*reputation) : none);
            });
    };
    reputed(
        "/sm-audit/reports",
        [](const StandInWorld::Reputation& r) {
            return Json { { "status", "success" },
                { "data",
                    Json::array({ Json { { "id", "au-1" }, { "status", "COMPLETED" },
                                      { "startDate", isoDaysAgo(30) }, { "endDate", isoDaysAgo(0) },
                                      { "platforms", Json::array({ "INSTAGRAM", "FACEBOOK" }) },
                                      { "dashboardTeaser", r.teaser }, { "createdAt", isoDaysAgo(0) } },
                        Json { { "id", "au-pending" }, { "status", "PENDING" },
                            { "startDate", isoDaysAgo(14) }, { "endDate", isoDaysAgo(0) },
                            { "platforms", Json::array({ "INSTAGRAM" }) }, { "includeCompetitors", true },
                            { "userCount", 3 }, { "createdAt", isoDaysAgo(0) } },
                        Json { { "id", "au-failed" }, { "status", "FAILED" }, { "startDate", isoDaysAgo(60) },
                            { "endDate", isoDaysAgo(30) }, { "createdAt", isoDaysAgo(30) } } }) } };
        },
        Json { { "status", "success" }, { "data", Json::array() } });
    reputed(
        "/sm-audit/latest",
        [](const StandInWorld::Reputation&) {
            return Json { { "status", "success" },
                { "data",
                    { { "id", "au-1" }, { "status", "COMPLETED" }, { "startDate", isoDaysAgo(30) },
                        { "endDate", isoDaysAgo(0) }, { "createdAt", isoDaysAgo(0) } } } };
        },
        Json { { "status", "success" }, { "data", nullptr } });
    reputed(
        "/dossier/mentions/current",
        [](const StandInWorld::Reputation& r) {
            Json mentions = Json::array();
            Json byPlatform = Json::object();
            int i = 0;
            for (const StandInWorld::Reputation::Mention& m : r.mentions) {
                Json item { { "platform", m.platform }, { "title", m.content },
                    { "sentiment", m.sentiment == "NEGATIVE" ? "negative" : m.sentiment },
                    { "sourceUrl", "https://news.example/" + m.author }, { "createdAt", isoDaysAgo(i) } };
                if (i != 1)
                    item["id"] = "conv-m" + std::to_string(i + 1);
                if (i == 0)
                    item["snippet"] = m.author + " wrote about it.";
                mentions.push_back(item);
                byPlatform[m.platform] = byPlatform.value(m.platform, 0) + 1;
                ++i;
            }
            // A mention without a title: the list shows its snippet alone.
            mentions.push_back(Json {
                { "platform", "news" }, { "title", "  " }, { "snippet", "A short mention in a list." } });
            byPlatform["news"] = byPlatform.value("news", 0) + 1;
            byPlatform["instagram"] = byPlatform.value("instagram", 0);
            return Json { { "success", true },
                { "data",
                    { { "subjectName", r.subject }, { "windowStart", isoDaysAgo(0) },
                        { "totalMentions", int(mentions.size()) }, { "byPlatform", byPlatform },
                        { "synthesis", { { "executiveSummary", nullptr } } }, { "mentions", mentions } } } };
        },
        Json { { "success", true }, { "data", nullptr } });
    // The world tracking cards: Reddit watches one term, YouTube nothing.
    // Pausing or resuming a watch (its input stream's status) is kept per
    // leader, so the card reads back what was set.
    auto worldPaused = std::make_shared<QSet<QString>>();
    static const char* const kWorldStream = "stream-1";
    const auto worldKey = [](const StandInBackend::Caller& caller, const StandInRequest& request) {
        return StandInBackend::leaderFor(caller, request);
    };
    backend.router(Host::api).on("GET", QStringLiteral("/bios/world-tracking"),
        [&backend, worldPaused, worldKey](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const bool active = !worldPaused->contains(worldKey(caller, request));
            return StandInReply::json(200,
                Json { { "status", "ok" },
                    { "data",
                        { { "platforms",
                            Json::array({ Json { { "platform", "reddit" }, { "label", "Reddit" },
                                              { "globallyOn", true }, { "streamCount", 1 },
                                              { "activeStreamCount", active ? 1 : 0 },
                                              { "state", active ? "on" : "off" },
                                              { "detail",
                                                  { { "watches",
                                                        Json::array({ Json { { "streamId", kWorldStream },
                                                            { "term", "specialty coffee" },
                                                            { "active", active } } }) },
                                                      { "rules", Json::array() } } } },
                                Json { { "platform", "youtube" }, { "label", "YouTube" },
                                    { "streamCount", 0 }, { "state", "off" } } }) } } } });
        });
    // The watch's stream; other streams are the planning and connection
    // routes' own.
    backend.router(Host::api).on("PATCH", QStringLiteral("/bios/input-streams/:id"),
        [&backend, worldPaused, worldKey](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("id")) != QLatin1String(kWorldStream))
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string status = request.json().value("status", std::string());
            if (status != "ACTIVE" && status != "PAUSED")
                return StandInReply::error(
                    400, QStringLiteral("bad_request"), QStringLiteral("status must be ACTIVE or PAUSED."));
            if (status == "PAUSED")
                worldPaused->insert(worldKey(caller, request));
            else
                worldPaused->remove(worldKey(caller, request));
            return StandInReply::json(200,
                Json { { "status", "ok" },
                    { "data",
                        { { "id", kWorldStream }, { "provider", "reddit" }, { "status", status },
                            { "nodeLabel", "specialty coffee" } } } });
        });
    // The daily view ("view=days"), paged by "before" over more than one
    // page with gaps between days; the grouped list otherwise.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/reports"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.queryValue(QStringLiteral("view")) != QLatin1String("days"))
                return StandInReply::passOn();
            // The days of the world's business; a workspace without one has
            // none. Each states what its report states.
            const StandInWorld& world = backend.worldFor(caller, request);
            const QString before = request.queryValue(QStringLiteral("before"));
            Json days = Json::array();
            int older = 0;
            for (const QString& date : world.reportDates()) {
                if (!before.isEmpty() && date >= before)
                    continue;
                if (days.size() >= 5) {
                    ++older;
                    continue;
                }
                const StandInWorld::Day day = *world.reportDay(date);
                Json highlights = Json::array();
                for (const auto& [label, value] : day.highlights)
                    highlights.push_back(Json { { "label", label }, { "value", value } });
                days.push_back(
                    Json { { "date", json::toStd(date) }, { "reportId", "day-" + json::toStd(date) },
                        { "generatedAt", json::toStd(date) + "T06:30:00Z" }, { "summary", day.summary },
                        { "highlights", highlights } });
            }
            return StandInReply::json(200, Json { { "days", days }, { "older", { { "count", older } } } });
        });
    auto slot = [](const char* id, const char* label, const char* summary, int age) {
        return Json { { "id", id }, { "periodLabel", label }, { "summary", summary },
            { "generatedAt", isoDaysAgo(age) } };
    };
    // The grouped reports are of the bakery's goals (named as its goals
    // page names them) and subjects; another workspace has none yet.
    backend.router(Host::api).on(
        "GET", QStringLiteral("/reports"), [&backend, slot](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            StandInWorld& world = backend.worldFor(caller, request);
            if (world.business.kind != u"bakery")
                return StandInReply::json(200,
                    Json { { "data", { { "goals", Json::array() }, { "subjectGroups", Json::array() } } } });
            const auto name = [&world](const char* id) {
                const Json* goal = world.goal(id);
                return goal ? goal->value("name", std::string()) : std::string();
            };
            return StandInReply::json(200,
                Json { { "data",
                    { { "goals",
                          Json::array({ Json { { "goalId", "goal-1" }, { "goalName", name("goal-1") },
                                            { "anchorSubjectId", "subj-1" },
                                            { "anchorSubjectName", "Northwind Coffee" },
                                            { "yesterday",
                                                slot("rep-goal", "Yesterday",
                                                    "Saturday beat the target by 8 %.", 1) },
                                            { "lastWeek",
                                                slot("rep-goal", "Last week",
                                                    "On pace: three of four weekends up.", 3) },
                                            { "lastMonth",
                                                slot("rep-empty", "Last month", "A quiet month.", 20) },
                                            { "olderCount", 4 } },
                              Json { { "goalId", "goal-2" }, { "goalName", name("goal-2") },
                                  { "anchorSubjectName", "" },
                                  { "lastWeek",
                                      slot("rep-bad", "Last week", "Two reviews answered late.", 4) },
                                  { "olderCount", 1 } },
                              Json { { "goalId", "gen-goal-3" }, { "goalName", name("gen-goal-3") } } }) },
                        { "subjectGroups",
                            Json::array(
                                { Json { { "subjectId", "subj-1" }, { "subjectName", "Northwind Coffee" },
                                    { "reports",
                                        Json::array({ Json { { "id", "rep-1" }, { "period", "weekly" },
                                            { "kind", "subject" },
                                            { "summary", "A steady week with stronger weekend sales." },
                                            { "generatedAt", isoDaysAgo(1) } } }) } } }) } } } });
        });
}
