#pragma once

#include "data/insights/ads_records.h"
#include "data/insights/social_analytics.h"
#include "net/http_request.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

class DioClient;

// What the connected social accounts tell the analytics pages.
struct SocialAccountsResult {
    QSet<QString> platforms; // lower-case keys of the active accounts
    QHash<QString, QString> accountNames; // platformUserId -> displayName
    QHash<QString, QString> sourceLabels; // platformUserId -> "LinkedIn Community"
};

// The outcome of a campaign change: `ok` only when the server said
// "success": true; `reason` only for a failure with a known cause.
struct AdsMutationResult {
    bool ok = false;
    std::optional<QString> reason;
};

// The REST client of the social analytics and the ads pages, on the general
// API host. Stateless; any number of calls may run at once.
//
// The reading calls give an empty list for a reply without "success": true
// and let transport and reading failures through; the connected-accounts
// calls and the five mutations never throw.
class AnalyticsService {
public:
    explicit AnalyticsService(DioClient* client);

    QCoro::Task<SocialAccountsResult> getConnectedAccounts();
    QCoro::Task<QSet<QString>> getConnectedPlatforms();
    QCoro::Task<QList<AccountAnalyticsRecord>> getAccountAnalytics(QDateTime startDate, QDateTime endDate);

    QCoro::Task<QList<AdsAccountStatsResult>> getAdsStats(
        QString platform, QDateTime startDate, QDateTime endDate);
    QCoro::Task<QList<AdsAccountDailyResult>> getAdsDailyBreakdown(
        QString platform, QDateTime startDate, QDateTime endDate);
    QCoro::Task<QList<AdSetsForAccount>> listAdSetsForCampaign(
        QString campaignId, QString platform, QDateTime startDate, QDateTime endDate);
    // No "campaignId" is sent when it is empty.
    QCoro::Task<QList<AdsForAccount>> listAdsForAudience(
        QString adSetId, QString campaignId, QString platform, QDateTime startDate, QDateTime endDate);

    QCoro::Task<AdsMutationResult> deleteCampaign(QString adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdsMutationResult> setCampaignStatus(
        bool active, QString adAccountId, QString campaignId, QString platform);
    // `type` is "DAILY" or "LIFETIME" in any case; a currency is sent only
    // when it has three letters.
    QCoro::Task<AdsMutationResult> setCampaignBudget(QString adAccountId, QString campaignId,
        std::optional<QString> currency, QString platform, QString type, double amount);
    // Refused without a request when neither date is given.
    QCoro::Task<AdsMutationResult> setCampaignSchedule(QString adAccountId, QString campaignId,
        std::optional<QDate> startDate, std::optional<QDate> endDate, QString platform);
    // `windows`: {"days": [...], "startMinute", "endMinute"} objects; refused
    // without a request when empty.
    QCoro::Task<AdsMutationResult> setDayparting(
        QString adAccountId, QString audienceId, QString platform, Json windows);

    // "yyyy-MM-dd" of the local calendar day.
    static QString dayText(const QDate& date);

private:
    DioClient& client() const;
    QCoro::Task<AdsMutationResult> mutate(const char* operation, QByteArray method, QString path,
        RequestBody body, RequestOptions options, QString platform);

    DioClient* _client;
};
