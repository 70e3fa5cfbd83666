#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One capture of one social account's metrics. Metrics are open-ended: each
// platform reports its own keys. A member of the wrong JSON type throws
// json::TypeError.
struct AccountAnalyticsRecord {
    QString id;
    QString userId;
    QString platform; // "instagram", "twitter", "linkedinCommunity"...
    QString analyticsType;
    QString platformUserId; // "platformUserId", else "accountId"
    QString capturedAt; // ISO-8601 as the server wrote it
    Json metrics = Json::object();
    QString status;
    QString createdAt;

    static AccountAnalyticsRecord fromJson(const Json& object);

    // The first follower and posts keys that hold a whole number; 0 when none.
    qint64 followers() const;
    qint64 postsCount() const;
    // A metric read as a whole number (an integer, a real truncated, a text
    // holding an integer) or as a real; nothing for anything else.
    std::optional<qint64> numMetric(const char* key) const;
    std::optional<double> doubleMetric(const char* key) const;
};

struct FollowerDataPoint {
    QDateTime date;
    qint64 followers = 0; // always above 0
};

// One account's rollup over the chosen range.
struct PlatformMetricData {
    QString platform;
    QString accountName;
    QString sourceLabel;
    QList<FollowerDataPoint> followerHistory;
    qint64 followers = 0;
    qint64 posts = 0;
    qint64 impressions = 0;
    double engagementRate = 0.0; // percent

    QString displayName() const { return accountName.isEmpty() ? platform : accountName; }
};

struct SocialMediaSummary {
    qint64 totalFollowers = 0;
    double avgEngagementRate = 0.0;
    qint64 totalPosts = 0;
    qint64 totalImpressions = 0;

    bool operator==(const SocialMediaSummary&) const = default;
};
