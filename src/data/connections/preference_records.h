#pragma once

#include "base/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The channels of one notification category.
struct CategoryPrefs {
    bool push = true;
    bool email = false;
    bool inApp = true;
    std::optional<qint64> minRelevanceScore; // a number cut to its whole part

    static CategoryPrefs fromJson(const Json& value);
    Json toJson() const; // minRelevanceScore only when set

    friend bool operator==(const CategoryPrefs&, const CategoryPrefs&) = default;
};

// When the daily digests are sent.
struct DigestPrefs {
    bool emailEnabled = true;
    qint64 morningHour = 8;
    qint64 middayHour = 13;
    qint64 eveningHour = 19;

    static DigestPrefs fromJson(const Json& value);
    Json toJson() const;

    friend bool operator==(const DigestPrefs&, const DigestPrefs&) = default;
};

// The leader's notification preferences. A member of the wrong type fails
// the read (json::TypeError).
struct NotificationPrefs {
    qint64 version = 1;
    QMap<QString, CategoryPrefs> categories; // entries whose value is no object are dropped
    DigestPrefs digest;

    static NotificationPrefs fromJson(const Json& value);
    Json toJson() const;
    NotificationPrefs copyWith(std::optional<QMap<QString, CategoryPrefs>> categories,
        std::optional<DigestPrefs> digest = std::nullopt) const;

    friend bool operator==(const NotificationPrefs&, const NotificationPrefs&) = default;
};

// One notification category as the server describes it.
struct NotificationCategoryCatalogEntry {
    QString key;
    QString label;
    QString description;
    CategoryPrefs defaultChannels;
    std::optional<qint64> defaultMinRelevance;
    bool userConfigurable = true;
    bool alwaysFires = false; // "alwaysFires", else the older "breachesQuietHours"

    static NotificationCategoryCatalogEntry fromJson(const Json& value);
};

struct NotificationPreferencesResponse {
    NotificationPrefs prefs;
    QList<NotificationCategoryCatalogEntry> catalog;
};
