// The digests, updates and broadcast runs of the briefings pages: 45 digests
// over the last weeks (pages of 20, some narrated, one id answering
// {"success": false}), content items (a video with key moments and claims, a
// story with 12 siblings, one whose siblings come only when it is read again,
// one that is gone, one that fails twice before it answers), the off-target
// feedback, and 45 broadcast runs of every status with their posts.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>

#include <memory>

namespace {

using Host = StandInBackend::Host;

template<typename Answer>
void briefingsRoute(StandInBackend& backend, const char* method, const QString& path, Answer answer)
{
    backend.router(Host::api).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(request);
    });
}

std::string isoAgo(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(Qt::ISODate).toStdString();
}

// Digest i of 45: the newest first, about three a day at different times.
Json digest(int i, const QString& origin)
{
    static const char* const types[] = { "EARLY_MORNING", "LATE_MORNING", "AFTERNOON", "EVENING", "MORNING" };
    static const char* const headings[]
        = { "Before the day starts", "Mid-morning", "This afternoon", "Tonight", "Today" };
    const QDate day = QDate::currentDate().addDays(-(i / 3));
    static const int hours[] = { 18, 12, 6 };
    const QDateTime at(day, QTime(hours[i % 3], 5 + i % 50));
    const QString id = i == 0 ? QStringLiteral("digest-news-watch") : QStringLiteral("digest-%1").arg(i);
    QString content = QStringLiteral(
        "## %1\n\n**Three** things moved since your last brief. See [the memo](https://example.com/memo).\n\n"
        "- The flour price went up again on Monday.\n- Two new reviews mention the queue.\n"
        "- Rise Bakehouse opened a stall at the Saturday market.\n\n"
        "### What to watch\n\nThe Sunday queue is what customers ask about most.")
                          .arg(QString::fromLatin1(headings[i % 5]));
    Json d { { "id", id.toStdString() }, { "userId", "user-owner" }, { "digestType", types[i % 5] },
        { "content", content.toStdString() }, { "summary", "Three things moved." },
        { "createdAt", at.toString(Qt::ISODate).toStdString() } };
    // Every fourth brief has its narration already.
    if (i % 4 == 1)
        d["audioUrl"]
            = QString(origin + QStringLiteral("/stand-in/digest-audio/") + id + QStringLiteral(".wav"))
                  .toStdString();
    return d;
}

Json storySiblings(int count, qint64 newestAgo)
{
    static const char* const kinds[] = { "tweet", "news", "youtube_video", "facebook_post" };
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json s { { "id", QStringLiteral("upd-sib-%1").arg(i).toStdString() },
            { "title", QStringLiteral("Development %1 of the bridge story").arg(count - i).toStdString() },
            { "contentType", kinds[i % 4] }, { "source", i % 2 ? "Harbour Herald" : "City Wire" } };
        if (i != 3)
            s["publishedAt"] = isoAgo(newestAgo + i * 5400);
        list.push_back(s);
    }
    return list;
}

// A picture the stand-in serves itself, so pictures load without the internet.
std::string picture(const QString& origin)
{
    return QString(origin + QStringLiteral("/stand-in/media/photo.png")).toStdString();
}

Json videoUpdate(const QString& origin)
{
    return Json { { "id", "upd-video" }, { "url", "https://video.example.com/watch?v=bridge" },
        { "title", "Mayor's bridge interview" },
        { "story", "The mayor spoke for twenty minutes about the bridge." },
        { "publishedAt", isoAgo(3 * 3600) }, { "contentType", "VIDEO" }, { "platform", "youtube_video" },
        { "authorName", "Harbour TV" }, { "authorUsername", "harbourtv" }, { "imageUrl", picture(origin) },
        { "engagement", { { "views", 12400 }, { "likes", 530 }, { "comments", 88 } } },
        { "quotedText", "We will reopen the bridge by spring." },
        { "quotedAuthorName", "Office of the Mayor" },
        { "developmentCard",
            { { "principalSummary",
                  "The mayor committed to a **spring reopening**, earlier than your plan assumes." },
                { "smartBrevitySummary", "Bridge reopening moved up; traffic plans may need a rethink." },
                { "suggestedPrompts",
                    Json::array(
                        { "Draft a reply welcoming the date", "What does this change for deliveries?" }) },
                { "hasTranscript", true },
                { "keyMoments",
                    Json::array({ Json { { "startSeconds", 75 }, { "title", "The spring date" },
                                      { "speaker", "Mayor" },
                                      { "summary", "Names spring as the target for the reopening." } },
                        Json { { "startSeconds", 412 }, { "title", "The budget" },
                            { "summary", "The cost overrun is covered by the regional fund." } } }) },
                { "spokenClaims",
                    Json::array({ Json { { "speaker", "Mayor" }, { "text", "The fund covers it." } } }) } } },
        { "siblings", Json::array() }, { "siblingCount", 0 }, { "developmentCount", 1 } };
}

Json storyUpdate(const QString& id, const Json& siblings, qint64 siblingCount, qint64 developmentCount)
{
    QString story;
    for (int i = 0; i < 14; ++i)
        story += QStringLiteral("The harbour bridge closure entered its third week, and traders along the "
                                "quay say footfall is down. ");
    return Json { { "id", id.toStdString() }, { "url", "https://news.example.com/bridge-week-three" },
        { "title", "Bridge closure enters third week" }, { "story", story.toStdString() },
        { "publishedAt", isoAgo(6 * 3600) }, { "contentType", "LINK" }, { "platform", "news" },
        { "source", "Harbour Herald" },
        { "developmentCard",
            { { "smartBrevitySummary", "Footfall on the quay is down for a third week." } } },
        { "siblings", siblings }, { "siblingCount", siblingCount },
        { "developmentCount", developmentCount } };
}

Json run(int i)
{
    static const char* const statuses[]
        = { "COMPLETED", "IN_PROGRESS", "FAILED", "PENDING_APPROVAL", "COMPLETED" };
    static const char* const names[] = { "Ada Lovelace", "Grace Hopper", "", "Alan Turing" };
    const char* status = statuses[i % 5];
    Json r { { "sagaId", QStringLiteral("saga-%1").arg(i).toStdString() },
        { "conversationTitle", QStringLiteral("Rally invite #%1 to supporters").arg(45 - i).toStdString() },
        { "status", status }, { "totalPosts", 3 + i % 4 }, { "createdAt", isoAgo(i * 7 * 3600 + 90) } };
    if (i % 4 != 2)
        r["invokingUser"] = { { "name", names[i % 4] } };
    if (std::string(status) == "COMPLETED") {
        r["completedPosts"] = 3 + i % 4;
        r["successfulPosts"] = 2 + i % 4;
        r["failedPosts"] = 1;
    } else if (std::string(status) == "FAILED") {
        r["failedPosts"] = 2;
    } else if (std::string(status) == "PENDING_APPROVAL") {
        r["pendingApprovalPosts"] = 2;
    }
    return r;
}

} // namespace

void registerBriefingsRoutes(StandInBackend& backend)
{
    // --- Digests
    briefingsRoute(backend, "GET", QStringLiteral("/digest/:id"), [&backend](const StandInRequest& request) {
        const QString origin = backend.baseUrl(Host::api).toString();
        const QString id = request.params.value(QStringLiteral("id"));
        if (id == u"history") {
            const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
            const int limit = 20;
            const int total = 45;
            Json items = Json::array();
            for (int i = (page - 1) * limit; i < qMin(total, page * limit); ++i)
                items.push_back(digest(i, origin));
            return StandInReply::json(200,
                Json { { "success", true },
                    { "data",
                        { { "digests", items },
                            { "pagination",
                                { { "total", total }, { "page", page }, { "limit", limit },
                                    { "totalPages", (total + limit - 1) / limit } } } } } });
        }
        if (id == u"latest")
            return StandInReply::json(200, Json { { "success", true }, { "data", digest(0, origin) } });
        if (id == u"digest-missing")
            return StandInReply::json(200, Json { { "success", false } });
        for (int i = 0; i < 45; ++i) {
            const Json d = digest(i, origin);
            if (d["id"].get<std::string>() == id.toStdString())
                return StandInReply::json(200, Json { { "success", true }, { "data", d } });
        }
        return StandInReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such digest"));
    });

    // --- Content items
    auto flaky = std::make_shared<int>(0);
    auto refetched = std::make_shared<int>(0);
    briefingsRoute(backend, "GET", QStringLiteral("/content/item/:id"),
        [&backend, flaky, refetched](const StandInRequest& request) {
            const QString origin = backend.baseUrl(Host::api).toString();
            const QString id = request.params.value(QStringLiteral("id"));
            if (id == u"upd-video")
                return StandInReply::json(200, Json { { "data", videoUpdate(origin) } });
            if (id == u"upd-story")
                return StandInReply::json(
                    200, Json { { "data", storyUpdate(id, storySiblings(12, 1800), 14, 13) } });
            if (id == u"upd-refetch") {
                // The first read carries no siblings; reading it again does.
                const bool again = ++*refetched % 2 == 0;
                return StandInReply::json(200,
                    Json { { "data",
                        storyUpdate(id, again ? storySiblings(3, 600) : Json::array(), again ? 3 : 0, 4) } });
            }
            if (id == u"upd-gone")
                return StandInReply::error(
                    404, QStringLiteral("NOT_FOUND"), QStringLiteral("Content not found"));
            if (id == u"upd-flaky") {
                if (++*flaky % 3 != 0)
                    return StandInReply::error(
                        503, QStringLiteral("UNAVAILABLE"), QStringLiteral("Try again"));
                return StandInReply::json(200, Json { { "data", videoUpdate(origin) } });
            }
            if (id.startsWith(u"upd-sib-")) {
                const int n = id.mid(8).toInt();
                Json item { { "id", id.toStdString() },
                    { "title", QStringLiteral("Development %1").arg(n).toStdString() },
                    { "story",
                        n % 3 == 0 ? "   " : "Traders on the quay met the council about the closure." },
                    { "publishedAt", isoAgo(1800 + n * 5400) }, { "contentType", "LINK" } };
                if (n % 3 == 1)
                    item["developmentCard"] = { { "principalSummary",
                        "This one matters: the council agreed to a footfall fund." } };
                return StandInReply::json(200, Json { { "data", item } });
            }
            // An item of the updates feed, in the world that lists it.
            if (const Json* update
                = backend.worldFor(backend.authenticate(request), request).update(id.toStdString())) {
                Json item = *update;
                item["siblings"] = Json::array();
                item["siblingCount"] = 0;
                item["developmentCount"] = 0;
                return StandInReply::json(200, Json { { "data", item } });
            }
            return StandInReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Content not found"));
        });
    briefingsRoute(backend, "POST", QStringLiteral("/notes/feedback"), [](const StandInRequest&) {
        return StandInReply::json(200, Json { { "success", true }, { "data", { { "id", "feedback-1" } } } });
    });

    // --- Broadcast runs
    briefingsRoute(backend, "GET", QStringLiteral("/broadcast/activity"), [](const StandInRequest& request) {
        const QString status = request.queryValue(QStringLiteral("status"));
        QList<Json> runs;
        for (int i = 0; i < 45; ++i) {
            const Json r = run(i);
            if (status.isEmpty() || r["status"].get<std::string>() == status.toStdString())
                runs.append(r);
        }
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int limit = 20;
        Json items = Json::array();
        for (int i = (page - 1) * limit; i < qMin(int(runs.size()), page * limit); ++i)
            items.push_back(runs[i]);
        const int totalPages = qMax(1, int((runs.size() + limit - 1) / limit));
        return StandInReply::json(200,
            Json { { "success", true },
                { "data",
                    { { "items", items },
                        { "pagination", { { "page", page }, { "totalPages", totalPages } } } } } });
    });
    briefingsRoute(
        backend, "GET", QStringLiteral("/broadcast/saga/:id"), [&backend](const StandInRequest& request) {
            const QString origin = backend.baseUrl(Host::api).toString();
            const QString id = request.params.value(QStringLiteral("id"));
            if (!id.startsWith(u"saga-") || id == u"saga-demo")
                return StandInReply::error(
                    404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such broadcast"));
            const int n = id.mid(5).toInt();
            Json detail = run(n);
            detail["title"] = "Rally invite";
            detail["message"] = "Join us Saturday at the harbour.";
            detail["conversationId"] = "conv-broadcast-1";
            if (detail["status"] == "COMPLETED")
                detail["completedAt"] = isoAgo(n * 7 * 3600);
            detail["posts"]
                = Json::array({ Json { { "platform", "twitter" }, { "action", "post" },
                                    { "user", { { "name", "Northwind Coffee" } } }, { "status", "SUCCESS" },
                                    { "content", { { "text", "Join us Saturday at the harbour! ☕" } } },
                                    { "postUrl", "https://x.example.com/northwind/status/1" } },
                    Json { { "platform", "instagram" }, { "action", "story" },
                        { "user", { { "name", "northwind.coffee" } } }, { "status", "SUCCESS" },
                        { "content",
                            { { "text", "Saturday at the harbour." },
                                { "media",
                                    Json::array({ Json { { "url", picture(origin) }, { "type", "image" } },
                                        Json { { "url", "https://cdn.example.com/rally.mp4" },
                                            { "type", "video" } } }) } } },
                        { "postUrl", "https://instagram.example.com/p/rally" } },
                    Json { { "platform", "facebook" }, { "action", "post" },
                        { "user", { { "name", "Northwind Coffee" } } }, { "status", "FAILED" },
                        { "content", { { "text", "Join us Saturday at the harbour." } } },
                        { "error", "The page token expired; reconnect Facebook and send again." } },
                    Json { { "platform", "mastodon" }, { "user", { { "name", "" } } },
                        { "status", "pending_approval" },
                        { "content", { { "mediaUrl", "file:///etc/passwd" } } } } });
            return StandInReply::json(200, Json { { "status", "success" }, { "data", detail } });
        });
}
