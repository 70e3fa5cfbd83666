// The social account pages on the social media host: the Instagram and
// Facebook profiles of the connected accounts, their posts with 0, 1, 3 and 6
// pictures, videos with and without a thumbnail and a reel, comments with
// Facebook replies, hidden and undated ones, and their moderation (hide,
// delete, reply), refused when the comment id or the reply holds "fail".
// Pictures and the clip come from the artifact media routes.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

namespace {

using Host = StandInBackend::Host;

std::string socialIsoDaysAgo(int days, int hours = 0)
{
    return QDateTime::currentDateTimeUtc()
        .addDays(-days)
        .addSecs(-3600 * hours)
        .toString(Qt::ISODate)
        .toStdString();
}

template<typename Answer>
void socialRoute(StandInBackend& backend, const char* method, const QString& path, Answer answer)
{
    backend.router(Host::sm).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(request);
    });
}

Json socialPictures(const std::string& photo, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(photo + "&n=" + std::to_string(i));
    return list;
}

Json facebookPostsSeed(const std::string& photo, const std::string& clip)
{
    return Json::array({
        Json { { "id", "fb-77_p1" },
            { "message", "Our new roastery opens Saturday. Come by for a free cup!" },
            { "created_time", socialIsoDaysAgo(0, 3) },
            { "likes", { { "summary", { { "total_count", 96 } } } } },
            { "comments", { { "summary", { { "total_count", 4 } } } } }, { "shares", { { "count", 12 } } } },
        Json { { "id", "fb-77_p2" }, { "message", "Six of our favourite cups from this week." },
            { "imageUrls", socialPictures(photo, 6) }, { "created_time", socialIsoDaysAgo(2) },
            { "likeCount", 1530 }, { "commentCount", 2 }, { "shareCount", 0 } },
        Json { { "id", "fb-77_p3" }, { "message", "Three origins, one morning." },
            { "imageUrls", socialPictures(photo, 3) }, { "created_time", socialIsoDaysAgo(5) },
            { "likeCount", 44 }, { "commentCount", 0 } },
        Json { { "id", "fb-77_p4" }, { "message", "The roaster at work." }, { "type", "video" },
            { "videoUrl", clip }, { "full_picture", photo }, { "created_time", socialIsoDaysAgo(9) },
            { "likeCount", 210 }, { "commentCount", 1 } },
        Json { { "id", "fb-77_p5" }, { "message", "Behind the counter, no thumbnail." }, { "type", "video" },
            { "videoUrl", clip }, { "created_time", socialIsoDaysAgo(40) }, { "likeCount", 8 } },
    });
}

Json instagramPostsSeed(const std::string& photo, const std::string& clip)
{
    return Json::array({
        Json { { "id", "ig-m1" }, { "caption", "First light roast of the season" }, { "media_type", "IMAGE" },
            { "media_url", photo }, { "like_count", 412 }, { "comments_count", 3 },
            { "timestamp", socialIsoDaysAgo(2) } },
        Json { { "id", "ig-m2" }, { "caption", "Pour-over in slow motion" }, { "media_type", "REEL" },
            { "media_url", clip }, { "thumbnail_url", photo }, { "like_count", 2300000 },
            { "comments_count", 1 }, { "timestamp", socialIsoDaysAgo(4) } },
        Json { { "id", "ig-m3" }, { "caption", "" }, { "media_type", "VIDEO" }, { "media_url", clip },
            { "like_count", 0 }, { "comments_count", 0 }, { "timestamp", socialIsoDaysAgo(31) } },
    });
}

Json facebookCommentsSeed(const QString& postId)
{
    if (postId == QLatin1String("fb-77_p1"))
        return Json::array({
            Json { { "id", "fbc-1" }, { "message", "Congratulations! See you Saturday." },
                { "from", { { "name", "Ana Lima" } } }, { "created_time", socialIsoDaysAgo(0, 2) },
                { "like_count", 5 },
                { "comments",
                    { { "data",
                        Json::array({ Json { { "id", "fbc-1-r1" }, { "message", "Thank you, Ana!" },
                                          { "from", { { "name", "Northwind Coffee Roasters" } } },
                                          { "created_time", socialIsoDaysAgo(0, 1) } },
                            Json { { "id", "fbc-1-r2-fail" }, { "message", "Can I bring my dog?" },
                                { "from", { { "name", "Ben" } } },
                                { "created_time", socialIsoDaysAgo(0, 1) } } }) } } } },
            Json { { "id", "fbc-2" }, { "message", "Buy followers cheap!!!" },
                { "from", { { "name", "spam.bot" } } }, { "created_time", socialIsoDaysAgo(0, 2) },
                { "is_hidden", true } },
            Json { { "id", "fbc-3" }, { "message", "What are the opening hours?" },
                { "from", { { "name", "Chen" } } } },
            Json { { "id", "fbc-fail" }, { "message", "This one cannot be moderated." },
                { "from", { { "name", "Dee" } } }, { "created_time", socialIsoDaysAgo(1) } },
        });
    if (postId == QLatin1String("fb-77_p2"))
        return Json::array({ Json { { "id", "fbc-4" }, { "message", "The third one!" },
                                 { "from", { { "name", "Eli" } } }, { "created_time", socialIsoDaysAgo(1) },
                                 { "like_count", 1500 } },
            Json { { "id", "fbc-5" }, { "message", "Lovely" }, { "created_time", socialIsoDaysAgo(35) } } });
    return Json::array();
}

Json instagramCommentsSeed(const QString& mediaId)
{
    if (mediaId == QLatin1String("ig-m1"))
        return Json::array({
            Json { { "id", "igc-1" }, { "text", "Looks amazing" }, { "username", "coffee.fan" },
                { "timestamp", socialIsoDaysAgo(1) }, { "like_count", 3 } },
            Json { { "id", "igc-2" }, { "text", "Rude remark" }, { "username", "troll" },
                { "timestamp", socialIsoDaysAgo(1, 5) }, { "hidden", true } },
            Json { { "id", "igc-3-fail" }, { "text", "No time on this one" }, { "username", "quiet" } },
        });
    if (mediaId == QLatin1String("ig-m2"))
        return Json::array({ Json { { "id", "igc-4" }, { "text", "How do you film this?" },
            { "username", "maker" }, { "timestamp", socialIsoDaysAgo(3) } } });
    return Json::array();
}

StandInReply socialModeration(const StandInRequest& request)
{
    const Json body = request.json();
    const auto text = [&body](const char* key) {
        const auto it = body.find(key);
        return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
    };
    if (text("commentId").contains(QLatin1String("fail")) || text("message").contains(QLatin1String("fail")))
        return StandInReply::json(
            400, Json { { "success", false }, { "message", "(#200) This comment cannot be changed" } });
    return StandInReply::json(200, Json { { "success", true } });
}

} // namespace

void registerSocialRoutes(StandInBackend& backend)
{
    // The addresses are read when asked: the ports are known once the stand-in listens.
    const auto media = [&backend](const char* name) {
        return QString(backend.baseUrl(Host::api).toString() + QStringLiteral("/stand-in/media/")
            + QLatin1String(name) + QStringLiteral("?sig=stand-in"))
            .toStdString();
    };

    // Each Facebook account answers its own profile: the coffee bar's page
    // (fb-77), or Sam Rivera's own account (fb-user-3), which manages it.
    socialRoute(
        backend, "GET", QStringLiteral("/facebook/get-user-profile"), [media](const StandInRequest& request) {
            const std::string photo = media("photo.png");
            const QString page = request.queryValue(QStringLiteral("pageId"));
            if (page == u"fb-user-3")
                return StandInReply::json(200,
                    Json { { "data",
                        { { "name", "Sam Rivera" },
                            { "about", "Runs the Northwind pages and the weekend shifts." },
                            { "followers_count", 240 }, { "profile_picture", photo } } } });
            if (!page.isEmpty() && page != u"fb-77")
                return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such page"));
            return StandInReply::json(200,
                Json { { "data",
                    { { "name", "Northwind Coffee Roasters" },
                        { "about", "Small-batch roastery and café by the harbour. Open daily 7–18." },
                        { "followers_count", 5300 }, { "fan_count", 5120 },
                        { "profile_picture", photo } } } });
        });
    socialRoute(backend, "POST", QStringLiteral("/instagram/profiles"), [media](const StandInRequest&) {
        const std::string photo = media("photo.png");
        return StandInReply::json(200,
            Json { { "data",
                Json::array({ Json { { "name", "Northwind Coffee" }, { "username", "northwind.coffee" },
                    { "biography", "Roasting since 2014 · Harbour St 4" }, { "followers_count", 12400 },
                    { "follows_count", 310 }, { "media_count", 999 },
                    { "profile_picture_url", photo } } }) } });
    });
    // A page's posts; a tracked page's public posts are asked by address.
    socialRoute(
        backend, "GET", QStringLiteral("/facebook/get-user-posts"), [media](const StandInRequest& request) {
            if (request.queryValue(QStringLiteral("pageId")).isEmpty())
                return StandInReply::json(200,
                    Json { { "data",
                        Json::array(
                            { Json { { "id", "fb-p1" }, { "message", "Our new roastery opens Saturday." },
                                { "likes", { { "summary", { { "total_count", 96 } } } } },
                                { "created_time", socialIsoDaysAgo(3) } } }) } });
            if (request.queryValue(QStringLiteral("pageId")) == u"fb-user-3")
                return StandInReply::json(200,
                    Json { { "data",
                        Json::array({ Json { { "id", "fb-u3-p1" },
                            { "message", "Behind the counter this Saturday — come say hello." },
                            { "likes", { { "summary", { { "total_count", 12 } } } } },
                            { "created_time", socialIsoDaysAgo(2) } } }) } });
            return StandInReply::json(
                200, Json { { "data", facebookPostsSeed(media("photo.png"), media("launch.avi")) } });
        });
    socialRoute(backend, "POST", QStringLiteral("/instagram/media"), [media](const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "data", instagramPostsSeed(media("photo.png"), media("launch.avi")) } });
    });
    socialRoute(backend, "GET", QStringLiteral("/facebook/get-comments"), [](const StandInRequest& request) {
        return StandInReply::json(
            200, Json { { "data", facebookCommentsSeed(request.queryValue(QStringLiteral("postId"))) } });
    });
    socialRoute(
        backend, "POST", QStringLiteral("/instagram/get-comments"), [](const StandInRequest& request) {
            const Json body = request.json();
            const auto it = body.find("mediaId");
            const QString media = it != body.end() && it->is_string()
                ? QString::fromStdString(it->get<std::string>())
                : QString();
            return StandInReply::json(200, Json { { "data", instagramCommentsSeed(media) } });
        });
    for (const char* platform : { "/instagram/", "/facebook/" }) {
        for (const char* operation : { "hide-comment", "delete-comment", "reply-to-comment" })
            socialRoute(backend, "POST", QString::fromLatin1(platform) + QString::fromLatin1(operation),
                socialModeration);
    }
}
