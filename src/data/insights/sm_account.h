#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the backend reports about the user's connected social accounts. The
// replies come in snake and camel case; each field reads the first of its
// keys that is set. A text or date field holding another JSON type throws
// json::TypeError; counts never fail (an unreadable count is 0 or none); a
// date text that does not parse gives no time.

struct SMAccount {
    QString id;
    QString platform; // "FACEBOOK", "INSTAGRAM"... compare without case
    std::optional<QString> platformUserId;
    std::optional<QString> username;
    std::optional<QString> displayName;
    std::optional<QString> accountStatus;
    std::optional<Json> metadata; // only when an object

    static SMAccount fromJson(const Json& object);
};

struct InstagramPost {
    QString id;
    std::optional<QString> caption;
    std::optional<QString> mediaUrl;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> mediaType; // "VIDEO" and "REEL" are videos
    std::optional<QDateTime> timestamp;
    qint64 likeCount = 0;
    qint64 commentsCount = 0;

    static InstagramPost fromJson(const Json& object);
};

struct InstagramProfile {
    std::optional<QString> name;
    std::optional<QString> biography;
    std::optional<qint64> followersCount;
    std::optional<qint64> followsCount;
    std::optional<qint64> mediaCount;
    std::optional<QString> profilePictureUrl;
    std::optional<QString> username;

    static InstagramProfile fromJson(const Json& object);
};

struct InstagramComment {
    QString id;
    std::optional<QString> text;
    std::optional<QDateTime> timestamp;
    std::optional<QString> username;
    qint64 likeCount = 0;
    bool hidden = false;

    static InstagramComment fromJson(const Json& object);
};

struct FacebookPost {
    QString id;
    std::optional<QString> message;
    std::optional<QString> type;
    std::optional<QString> imageUrl;
    QStringList imageUrls;
    std::optional<QString> videoUrl;
    std::optional<QDateTime> createdTime;
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    qint64 shareCount = 0;

    static FacebookPost fromJson(const Json& object);
    bool isVideo() const;
};

struct FacebookProfile {
    std::optional<QString> name;
    std::optional<QString> bio;
    std::optional<qint64> followerCount;
    std::optional<qint64> fanCount;
    std::optional<QString> profilePicture;

    static FacebookProfile fromJson(const Json& object);
};

struct FacebookComment {
    QString id;
    std::optional<QString> message;
    std::optional<QDateTime> createdTime;
    std::optional<QString> fromName;
    qint64 likeCount = 0;
    bool isHidden = false;
    QList<FacebookComment> replies; // to any depth the reply nests

    static FacebookComment fromJson(const Json& object);
};
