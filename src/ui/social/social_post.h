#pragma once

#include "base/json.h"
#include "data/insights/sm_account.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One post as the post list hands it to a card, whatever its source: a
// connected Facebook page's post, a connected Instagram account's post, or a
// scraped public post as a JSON object (anything else is an empty post).
using SocialPostSource = std::variant<FacebookPost, InstagramPost, Json>;

struct NormalizedPost {
    QString id;
    std::optional<QString> text;
    std::optional<QString> imageUrl;
    QStringList imageUrls;
    std::optional<QString> videoUrl;
    bool isVideo = false;
    std::optional<QString> postType;
    std::optional<Json> metrics; // an object when set
    std::optional<QDateTime> timestamp;
    qint64 likes = 0;
    qint64 comments = 0;
    qint64 shares = 0;
};

// `index` is the post's position in the host's list; it names posts that
// carry no id of their own.
NormalizedPost normalizePost(const SocialPostSource& post, int index);
QList<NormalizedPost> normalizePosts(const QList<SocialPostSource>& posts);

// Equal ids, or equal last segments (the part after the last "_"), so a bare
// post id finds "pageId_postId" and the other way round.
bool postIdMatches(const QString& postId, const QString& focusId);
// The first post with a non-empty id matching `focusId`, or -1.
int focusedPostIndex(const QList<NormalizedPost>& posts, const QString& focusId);

// The pictures a card shows: the post's list when it has one, else its single
// picture, else none.
QStringList postImages(const NormalizedPost& post);

enum class PostMediaKind { None, VideoThumbnail, SingleImage, Grid };
PostMediaKind postMediaKind(const NormalizedPost& post);

// A grid shows the first picture on the left and up to three more stacked on
// the right; past four pictures the fourth carries "+" and the rest.
struct MediaGridTile {
    int imageIndex = 0; // also the carousel page a tap opens
    bool leftColumn = false;
    QString overflowMark; // "+2" on the fourth of six pictures, else empty
};
QList<MediaGridTile> mediaGridTiles(int imageCount);

// "01:05" under an hour, "1:02:03" from an hour on.
QString formatMediaDuration(qint64 milliseconds);
