#include "ui/social/social_post.h"

#include "base/lenient_json.h"

namespace {

std::optional<QString> nonEmpty(std::optional<QString> value)
{
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> textOf(const Json* value)
{
    return lenient::text(value);
}

qint64 strictCount(const Json& object, std::initializer_list<const char*> keys)
{
    const Json* value = lenient::firstSet(object, keys);
    return value && value->is_number_integer() ? value->get<qint64>() : 0;
}

std::optional<QDateTime> timeOf(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_string()) {
        const QDateTime parsed
            = QDateTime::fromString(json::toQString(value->get<std::string>()), Qt::ISODateWithMs);
        if (!parsed.isValid())
            return std::nullopt;
        return parsed;
    }
    if (value->is_number_integer())
        return QDateTime::fromSecsSinceEpoch(value->get<qint64>());
    return std::nullopt;
}

NormalizedPost fromFacebook(const FacebookPost& post)
{
    NormalizedPost n;
    n.id = post.id;
    n.text = post.message;
    n.imageUrl = nonEmpty(post.imageUrl);
    n.imageUrls = post.imageUrls;
    n.videoUrl = post.videoUrl;
    n.isVideo = post.isVideo();
    n.postType = post.type;
    n.timestamp = post.createdTime;
    n.likes = post.likeCount;
    n.comments = post.commentCount;
    n.shares = post.shareCount;
    return n;
}

NormalizedPost fromInstagram(const InstagramPost& post)
{
    NormalizedPost n;
    n.id = post.id;
    n.text = post.caption;
    n.isVideo = post.mediaType
        && (*post.mediaType == QLatin1String("VIDEO") || *post.mediaType == QLatin1String("REEL"));
    if (n.isVideo) {
        n.imageUrl = post.thumbnailUrl ? post.thumbnailUrl : post.mediaUrl;
        n.videoUrl = post.mediaUrl;
    } else {
        n.imageUrl = post.mediaUrl;
    }
    n.timestamp = post.timestamp;
    n.likes = post.likeCount;
    n.comments = post.commentsCount;
    return n;
}

NormalizedPost fromObject(const Json& object, int index)
{
    NormalizedPost n;
    const auto id = textOf(lenient::firstSet(object, { "id" }));
    n.id = id ? *id : QStringLiteral("scraped_%1").arg(index);
    n.text = nonEmpty(textOf(lenient::firstSet(object, { "text", "caption", "message" })));
    n.imageUrl = nonEmpty(textOf(lenient::firstSet(object, { "imageUrl", "displayUrl", "mediaUrl" })));
    if (const auto it = object.find("imageUrls"); it != object.end() && it->is_array()) {
        for (const Json& item : *it) {
            if (item.is_string() && !item.get<std::string>().empty())
                n.imageUrls << json::toQString(item.get<std::string>());
        }
    }
    n.videoUrl = nonEmpty(textOf(lenient::firstSet(object, { "videoUrl" })));
    const Json* isVideo = lenient::firstSet(object, { "isVideo" });
    const Json* postType = lenient::firstSet(object, { "postType" });
    n.isVideo = (isVideo && isVideo->is_boolean() && isVideo->get<bool>())
        || (postType && postType->is_string() && postType->get<std::string>() == "video")
        || n.videoUrl.has_value();
    const Json* metrics = lenient::firstSet(object, { "public_metrics", "publicMetrics" });
    if (metrics && metrics->is_object())
        n.metrics = *metrics;
    else if (const Json* statistics = lenient::firstSet(object, { "statistics" });
             statistics && statistics->is_object())
        n.metrics = *statistics;
    n.timestamp = timeOf(
        lenient::firstSet(object, { "timestamp", "created_time", "takenAtTimestamp", "createdTime" }));
    n.likes = strictCount(object, { "likeCount", "likes" });
    n.comments = strictCount(object, { "commentCount", "comments" });
    n.shares = strictCount(object, { "shareCount", "shares" });
    return n;
}

QString lastSegment(const QString& id)
{
    const qsizetype at = id.lastIndexOf(QLatin1Char('_'));
    return at < 0 ? id : id.mid(at + 1);
}

} // namespace

NormalizedPost normalizePost(const SocialPostSource& post, int index)
{
    if (const auto* facebook = std::get_if<FacebookPost>(&post))
        return fromFacebook(*facebook);
    if (const auto* instagram = std::get_if<InstagramPost>(&post))
        return fromInstagram(*instagram);
    const Json& value = std::get<Json>(post);
    if (value.is_object())
        return fromObject(value, index);
    NormalizedPost n;
    n.id = QStringLiteral("unknown_%1").arg(index);
    return n;
}

QList<NormalizedPost> normalizePosts(const QList<SocialPostSource>& posts)
{
    QList<NormalizedPost> out;
    out.reserve(posts.size());
    for (int i = 0; i < posts.size(); ++i)
        out << normalizePost(posts.at(i), i);
    return out;
}

bool postIdMatches(const QString& postId, const QString& focusId)
{
    return postId == focusId || lastSegment(postId) == lastSegment(focusId);
}

int focusedPostIndex(const QList<NormalizedPost>& posts, const QString& focusId)
{
    if (focusId.isEmpty())
        return -1;
    for (int i = 0; i < posts.size(); ++i) {
        if (!posts.at(i).id.isEmpty() && postIdMatches(posts.at(i).id, focusId))
            return i;
    }
    return -1;
}

QStringList postImages(const NormalizedPost& post)
{
    if (!post.imageUrls.isEmpty())
        return post.imageUrls;
    if (post.imageUrl && !post.imageUrl->isEmpty())
        return { *post.imageUrl };
    return {};
}

PostMediaKind postMediaKind(const NormalizedPost& post)
{
    const qsizetype images = postImages(post).size();
    if (post.isVideo && (images > 0 || (post.videoUrl && !post.videoUrl->isEmpty())))
        return PostMediaKind::VideoThumbnail;
    if (images == 1)
        return PostMediaKind::SingleImage;
    if (images > 1)
        return PostMediaKind::Grid;
    return PostMediaKind::None;
}

QList<MediaGridTile> mediaGridTiles(int imageCount)
{
    QList<MediaGridTile> tiles;
    if (imageCount < 2)
        return tiles;
    tiles << MediaGridTile { 0, true, {} };
    const int shown = std::min(imageCount, 4);
    for (int i = 1; i < shown; ++i) {
        MediaGridTile tile { i, false, {} };
        if (i == 3 && imageCount > 4)
            tile.overflowMark = QStringLiteral("+%1").arg(imageCount - 4);
        tiles << tile;
    }
    return tiles;
}

QString formatMediaDuration(qint64 milliseconds)
{
    const qint64 totalSeconds = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 - hours * 60;
    const qint64 seconds = totalSeconds - (totalSeconds / 60) * 60;
    const QString mmss
        = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return hours < 1 ? mmss : QStringLiteral("%1:%2").arg(hours).arg(mmss);
}
