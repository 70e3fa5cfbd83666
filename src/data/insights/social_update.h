#pragma once

#include "base/json.h"
#include "net/wire_enums.h"

#include <QDateTime>
#include <QList>

#include <optional>

// One development on a story's timeline.
struct StoryDevelopment {
    QString id;
    QString title;
    QString contentType; // the raw word, not the enumeration
    std::optional<QString> source;
    std::optional<QDateTime> publishedAt;

    static StoryDevelopment fromJson(const Json& object);
    // The platform label of its content type word, else the source, else "Article".
    QString platformLabel() const;
    // The trimmed title unless empty or a bare web address; else the source,
    // else the platform label.
    QString displayTitle() const;
};

// A timestamped moment of a video, read from an analysis card.
struct KeyMoment {
    qint64 startSeconds = 0;
    QString title;
    QString summary;
    std::optional<QString> speaker;

    // Nothing for a negative or unreadable start, or without a title and a summary.
    static std::optional<KeyMoment> fromJson(const Json& object);
    // The video's address with "t=<seconds>" added to its query.
    QString deepLink(const QString& videoUrl) const;
    QString timestampLabel() const; // "1:15", "1:02:05"
};

// A claim a named speaker made, read from an analysis card.
struct SpokenClaim {
    QString speaker;
    QString text;

    static std::optional<SpokenClaim> fromJson(const Json& object);
};

// One watched content item: a post, article, video or trend the backend
// collected for the leader, with the analysis card the assistant wrote for
// it and the other developments of its story. Every key the record does not
// know is kept in extraFields (the author lives there) and written back.
struct SocialUpdate {
    QString id;
    QString url;
    QString title;
    QString story;
    QDateTime publishedAt;
    bool isFresh = false;
    ContentType contentType = ContentType::TEXT;
    std::optional<ContentProcessingStatus> processingStatus;
    std::optional<double> relevanceScore;
    std::optional<QString> relevanceReason;
    std::optional<QString> source;
    std::optional<QString> category;
    std::optional<QString> imageUrl;
    std::optional<Json> engagement;
    std::optional<Json> extraFields;
    std::optional<QString> quotedText;
    std::optional<QString> quotedAuthorName;
    std::optional<QString> quotedAuthorUsername;
    std::optional<QString> quotedTweetId;
    std::optional<Json> developmentCard;
    QList<StoryDevelopment> siblings;
    qint64 siblingCount = 0;
    qint64 developmentCount = 1;

    // Throws json::TypeError for an "engagement" that is no object or a
    // count that is no number; every other odd value falls back.
    static SocialUpdate fromJson(const Json& object);
    Json toJson() const;

    // The item's platform word: the "platform" the content client stored in
    // the item, else the content type's wire name.
    QString platform() const;
    std::optional<QString> platformIconSlug() const;
    QString platformDisplayName() const;
    QString displayTitle() const;
    std::optional<QString> sourceLabel() const;
    std::optional<QString> authorName() const;
    std::optional<QString> authorHandle() const; // with a leading "@"
    QString formattedDate() const; // "05 Mar @ 09:07"
    std::optional<QString> cardBriefSummary() const;
    std::optional<QString> cardPersonalSummary() const;
    QList<SpokenClaim> cardSpokenClaims() const;
    QList<KeyMoment> cardKeyMoments() const;
    QStringList cardSuggestedPrompts() const;
    std::optional<bool> cardHasTranscript() const;
    bool hasQuotedContext() const;

    static std::optional<QString> platformLabelFor(const QString& word);
    static std::optional<QString> platformIconSlugFor(const QString& word);
};
