#pragma once

#include "base/json.h"
#include "data/core/media_asset.h"
#include "data/insights/ad_rejection.h"

#include <QList>
#include <QString>

#include <optional>

// The ads records: delivery figures, statuses, campaigns, ad sets and ads of
// the connected ad accounts, read from the ads statistics, daily, ad-set and
// ad replies. A text key holding another JSON type, a flag that is no
// boolean or a list key that is no list throws json::TypeError, which fails
// the reading of the whole reply.

struct AdMetrics {
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;
    double ctr = 0.0; // percent: 1.25 means 1.25 %
    double cpc = 0.0;
    double cpm = 0.0;
    std::optional<qint64> reach;
    std::optional<qint64> conversions;
    std::optional<QString> currency; // ISO 4217, any letter case

    static AdMetrics fromJson(const Json& object);
};

// The status of a campaign, an ad set or an ad, in wire order.
enum class CampaignStatus {
    active,
    paused,
    draft,
    archived,
    inReview,
    rejected,
    deleted,
    other,
    metaPendingBillingInfo,
    metaCampaignPaused,
    metaAdSetPaused,
    metaInProcess,
    metaPreapproved,
    metaWithIssues,
    linkedInCompleted,
    linkedInCanceled,
    linkedInPendingDeletion,
};

enum class CampaignStatusBucket { active, paused, draft, archived, inReview, rejected, deleted, other };

namespace campaign_status {
// Nothing for a missing or empty text; the member whose wire value equals
// the upper-cased text; `other` for any other text.
std::optional<CampaignStatus> parse(const std::optional<QString>& text);
CampaignStatusBucket bucket(CampaignStatus status);
// "Running", "Paused", ... as the status chips show it.
QString label(CampaignStatus status);
// The member's name ("active", "inReview", "metaPendingBillingInfo").
QString memberName(CampaignStatus status);
} // namespace campaign_status

struct AdCampaignMetrics {
    QString id;
    QString name;
    QString platform; // the platform key the campaign was read for
    AdMetrics metrics;
    std::optional<QString> adAccountId;
    std::optional<QString> adAccountName;
    std::optional<CampaignStatus> status;
    std::optional<QString> objective;
    std::optional<QString> createdAt; // as sent
    std::optional<AdRejection> rejection;
    std::optional<bool> accountLocked;
    std::optional<QString> accountLockReason;

    static AdCampaignMetrics fromJson(const Json& object, const QString& platform);
};

struct AdsAccountStatsResult {
    QString adAccountId;
    std::optional<QString> displayName;
    std::optional<AdMetrics> totalStats;
    QList<AdCampaignMetrics> campaigns;
    std::optional<QString> error; // the backend could not read this account
    std::optional<bool> accountLocked;
    std::optional<QString> accountLockReason;

    // The account's own "platform" when set, else `platform`; its campaigns
    // are read with that key.
    static AdsAccountStatsResult fromJson(const Json& object, const QString& platform);
};

struct AdDailyMetric {
    QString date; // as the server writes it
    QString platform;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;

    static AdDailyMetric fromJson(const Json& object, const QString& platform);
};

struct AdsAccountDailyResult {
    QList<AdDailyMetric> daily;
    std::optional<QString> error;

    static AdsAccountDailyResult fromJson(const Json& object, const QString& platform);
};

struct AdSet {
    QString id;
    QString name;
    std::optional<CampaignStatus> status;
    std::optional<double> dailyBudget;
    std::optional<double> lifetimeBudget;
    std::optional<QString> optimizationGoal;
    std::optional<AdMetrics> metrics;
    std::optional<AdRejection> rejection;

    static AdSet fromJson(const Json& object, const QString& platform);
};

struct AdSetsForAccount {
    std::optional<QString> displayName;
    QList<AdSet> adSets;
    std::optional<QString> error;

    static AdSetsForAccount fromJson(const Json& object, const QString& platform);
};

struct Ad {
    QString id;
    QString audienceId; // the ad set the ad belongs to
    QString campaignId;
    QString platform;
    QString name;
    std::optional<CampaignStatus> status;
    std::optional<QString> creativeType;
    std::optional<QString> creativePreviewUrl;
    std::optional<QList<MediaAsset>> assets;
    std::optional<QString> destinationUrl;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<AdMetrics> metrics;
    std::optional<AdRejection> rejection;

    static Ad fromJson(const Json& object, const QString& platform);
    CampaignStatusBucket statusBucket() const;
    // Identity, status (by member name), creative and dates; never the
    // metrics or the rejection.
    Json toJson() const;
};

struct AdsForAccount {
    std::optional<QString> displayName;
    QList<Ad> ads;
    std::optional<QString> error;

    static AdsForAccount fromJson(const Json& object, const QString& platform);
};

namespace ads_format {
// The money text of every ads page: "—" (compact) or "0" for zero, else the
// currency's symbol and the compact or two-decimal number ("$1.5K",
// "CHF2.5M", "NZD 12.50"); no currency reads as dollars. The symbols are
// the application's one table (data/core/currency_symbols.h).
QString formatMoney(
    double amount, const std::optional<QString>& currency = std::nullopt, bool compact = true);
// "2.5M", "1.5K", "999" (the sign stays with the amount).
QString compactNumber(double amount);
} // namespace ads_format
