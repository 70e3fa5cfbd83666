#include "data/insights/sm_account.h"

#include "base/lenient_json.h"

namespace {

// The first of `keys` that is set, as a text: a value that is no text
// throws (a later key is never consulted for an unreadable value).
std::optional<QString> textAt(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const Json* v = json::find(object, key)) {
            if (!v->is_string())
                throw json::TypeError(key, "string", *v);
            return json::toQString(v->get<std::string>());
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> dateAt(const Json& object, std::initializer_list<const char*> keys)
{
    const std::optional<QString> text = textAt(object, keys);
    return text ? json::parseDateTime(*text) : std::nullopt;
}

// A whole number from an integer, a real (truncated) or a text of digits.
std::optional<qint64> parseInt(const Json* value)
{
    if (!value || value->is_boolean())
        return std::nullopt;
    return lenient::integer(value);
}

std::optional<qint64> countAt(const Json& object, std::initializer_list<const char*> keys)
{
    return parseInt(lenient::firstSet(object, keys));
}

// Counts sent as a number, a text, a {"summary": {"total_count"}} object,
// or under key + "Count" / key + "_count".
qint64 extractCount(const Json& object, const std::string& key)
{
    const Json* v = json::find(object, key.c_str());
    if (v && v->is_number_integer())
        return parseInt(v).value_or(0);
    if (v && v->is_string())
        return parseInt(v).value_or(0);
    if (v && v->is_object()) {
        const Json* summary = json::find(*v, "summary");
        return summary ? parseInt(json::find(*summary, "total_count")).value_or(0) : 0;
    }
    const std::string camel = key + "Count";
    const std::string snake = key + "_count";
    return parseInt(lenient::firstSet(object, { camel.c_str(), snake.c_str() })).value_or(0);
}

bool isTrue(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

QStringList extractImageUrls(const Json& post)
{
    const Json* urls = json::find(post, "imageUrls");
    if (urls && urls->is_array() && !urls->empty()) {
        QStringList out;
        for (const Json& u : *urls) {
            if (u.is_string() && !u.get<std::string>().empty())
                out.append(json::toQString(u.get<std::string>()));
        }
        return out;
    }
    const Json* single = lenient::firstSet(post, { "imageUrl", "full_picture" });
    if (single && single->is_string() && !single->get<std::string>().empty())
        return { json::toQString(single->get<std::string>()) };
    return {};
}

std::optional<QString> extractPictureUrl(const Json* value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const Json* data = json::find(*value, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    return lenient::text(json::find(*data, "url"));
}

} // namespace

SMAccount SMAccount::fromJson(const Json& object)
{
    SMAccount a;
    a.id = textAt(object, { "id" }).value_or(QString());
    a.platform = textAt(object, { "platform" }).value_or(QString());
    a.platformUserId = textAt(object, { "platformUserId", "platform_user_id" });
    a.username = textAt(object, { "username" });
    a.displayName = textAt(object, { "displayName", "display_name" });
    a.accountStatus = textAt(object, { "accountStatus", "account_status" });
    if (const Json* m = json::find(object, "metadata"); m && m->is_object())
        a.metadata = *m;
    return a;
}

InstagramPost InstagramPost::fromJson(const Json& object)
{
    InstagramPost p;
    p.id = textAt(object, { "id" }).value_or(QString());
    p.caption = textAt(object, { "caption" });
    p.mediaUrl = textAt(object, { "media_url", "mediaUrl" });
    p.thumbnailUrl = textAt(object, { "thumbnail_url", "thumbnailUrl" });
    p.mediaType = textAt(object, { "media_type", "mediaType" });
    p.timestamp = dateAt(object, { "timestamp" });
    p.likeCount = countAt(object, { "like_count", "likeCount" }).value_or(0);
    p.commentsCount = countAt(object, { "comments_count", "commentCount" }).value_or(0);
    return p;
}

InstagramProfile InstagramProfile::fromJson(const Json& object)
{
    InstagramProfile p;
    p.name = textAt(object, { "name" });
    p.biography = textAt(object, { "biography", "bio" });
    p.followersCount = countAt(object, { "followers_count", "followerCount" });
    p.followsCount = countAt(object, { "follows_count", "followingCount" });
    p.mediaCount = countAt(object, { "media_count", "mediaCount", "postsCount" });
    p.profilePictureUrl = textAt(object, { "profile_picture_url", "profilePicture" });
    p.username = textAt(object, { "username" });
    return p;
}

InstagramComment InstagramComment::fromJson(const Json& object)
{
    InstagramComment c;
    c.id = textAt(object, { "id" }).value_or(QString());
    c.text = textAt(object, { "text" });
    c.timestamp = dateAt(object, { "timestamp" });
    c.username = textAt(object, { "username" });
    c.likeCount = countAt(object, { "like_count", "likeCount" }).value_or(0);
    c.hidden = isTrue(object, "hidden") || isTrue(object, "is_hidden");
    return c;
}

FacebookPost FacebookPost::fromJson(const Json& object)
{
    FacebookPost p;
    p.id = textAt(object, { "id" }).value_or(QString());
    p.message = textAt(object, { "message", "text" });
    p.type = textAt(object, { "type" });
    p.imageUrl = textAt(object, { "imageUrl", "full_picture", "picture" });
    p.imageUrls = extractImageUrls(object);
    p.videoUrl = textAt(object, { "videoUrl", "source" });
    p.createdTime = json::find(object, "created_time") ? dateAt(object, { "created_time" })
                                                       : dateAt(object, { "timestamp" });
    p.likeCount = countAt(object, { "likeCount", "like_count" }).value_or(extractCount(object, "likes"));
    p.commentCount = countAt(object, { "commentCount", "comment_count", "comments_count" })
                         .value_or(extractCount(object, "comments"));
    p.shareCount = countAt(object, { "shareCount", "share_count", "shares_count" })
                       .value_or(extractCount(object, "shares"));
    return p;
}

bool FacebookPost::isVideo() const
{
    if (videoUrl && !videoUrl->isEmpty())
        return true;
    return type && (*type == QLatin1String("video") || *type == QLatin1String("video_inline"));
}

FacebookProfile FacebookProfile::fromJson(const Json& object)
{
    FacebookProfile p;
    p.name = textAt(object, { "name" });
    p.bio = textAt(object, { "bio", "about" });
    p.followerCount = countAt(object, { "followerCount", "followers_count" });
    p.fanCount = countAt(object, { "fanCount", "fan_count", "likeCount" });
    p.profilePicture = textAt(object, { "profilePicture", "profile_picture" });
    if (!p.profilePicture && !lenient::firstSet(object, { "profilePicture", "profile_picture" }))
        p.profilePicture = extractPictureUrl(json::find(object, "picture"));
    return p;
}

FacebookComment FacebookComment::fromJson(const Json& object)
{
    FacebookComment c;
    c.id = textAt(object, { "id" }).value_or(QString());
    c.message = textAt(object, { "message" });
    c.createdTime = dateAt(object, { "created_time" });
    const Json* from = json::find(object, "from");
    if (from && from->is_object() && json::find(*from, "name"))
        c.fromName = textAt(*from, { "name" });
    else
        c.fromName = textAt(object, { "fromName" });
    c.likeCount = countAt(object, { "like_count", "likeCount" }).value_or(0);
    c.isHidden = isTrue(object, "is_hidden") || isTrue(object, "isHidden");
    if (const Json* comments = json::find(object, "comments"); comments && comments->is_object()) {
        if (const Json* data = json::find(*comments, "data"); data && data->is_array()) {
            for (const Json& reply : *data)
                c.replies.append(FacebookComment::fromJson(json::requireObject(reply, "comments")));
        }
    }
    return c;
}
