#pragma once

#include "data/insights/analytics_service.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

#include <coroutine>
#include <functional>
#include <vector>

// The ad platforms in filter order; only the first three are loaded.
enum class AdsPlatform { meta, google, linkedin, snapchat, youtube, reddit };

namespace ads_platform {
QString key(AdsPlatform platform); // "meta"
QString label(AdsPlatform platform); // "Meta"
std::optional<AdsPlatform> fromKey(const QString& key);
const QList<AdsPlatform>& loaded(); // meta, google, linkedin
} // namespace ads_platform

enum class AdsTimeRange { last7Days, last30Days, last90Days };

namespace ads_range {
// `now` minus 7, 30 or 90 whole days, the time of day kept.
QDateTime startDate(AdsTimeRange range, const QDateTime& now = QDateTime::currentDateTime());
} // namespace ads_range

struct PlatformRollup {
    AdsPlatform platform = AdsPlatform::meta;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0; // mixed currencies simply add up
};

struct AdSetsResult {
    QList<AdSet> adSets;
    QStringList errors;
    bool isEmpty() const { return adSets.isEmpty(); }
};

struct AdsResult {
    QList<Ad> ads;
    QStringList errors;
    bool isEmpty() const { return ads.isEmpty(); }
};

// The ads data of the acting account behind every ads page: the period, the
// statistics and daily series of the three loaded platforms combined into one
// campaign list, rollups and totals; ad sets and ads loaded on demand and
// kept until the period changes; the five campaign changes, each at most once
// at a time per campaign.
//
// One per account scope (a sign-out or a team switch ends it with the
// scope, so nothing of one account shows in the next). It does not load by
// itself: the pages start the first load. A forced load asked for while one
// runs is not dropped: the running load is followed by exactly one more, and
// the caller resumes once that has finished (a campaign change therefore
// always completes after data that includes it).
class AdsViewModel : public QObject {
    Q_OBJECT
public:
    explicit AdsViewModel(DioClient* client, QObject* parent = nullptr);
    ~AdsViewModel() override;

    AdsTimeRange range() const { return _range; }
    bool isLoading() const { return _isLoading; }
    bool hasLoaded() const { return _hasLoaded; }
    bool isRefreshing() const { return _isRefreshing; }
    const std::optional<QString>& errorMessage() const { return _errorMessage; }
    qint64 totalImpressions() const { return _totalImpressions; }
    qint64 totalClicks() const { return _totalClicks; }
    double totalSpend() const { return _totalSpend; }
    const QList<AdCampaignMetrics>& campaigns() const { return _campaigns; }
    const QList<AdDailyMetric>& daily() const { return _daily; }

    // Loads when nothing was loaded yet or when forced.
    QCoro::Task<> load(bool force = false);
    // Switches the period, forgets the ad sets and ads, and reloads.
    void setRange(AdsTimeRange range);

    std::optional<PlatformRollup> rollupFor(AdsPlatform platform) const;

    std::optional<AdSetsResult> adSetsFor(AdsPlatform platform, const QString& campaignId) const;
    bool isLoadingAdSets(AdsPlatform platform, const QString& campaignId) const;
    QCoro::Task<> loadAdSetsFor(AdsPlatform platform, QString campaignId);

    std::optional<AdsResult> adsFor(AdsPlatform platform, const QString& adSetId) const;
    bool isLoadingAds(AdsPlatform platform, const QString& adSetId) const;
    QCoro::Task<> loadAdsFor(AdsPlatform platform, QString adSetId, QString campaignId);

    // Refused (ok false, no reason) without an ad account, for a budget of
    // 0 or less, a schedule without dates, no windows, or while the same
    // campaign's change runs. A success completes after the reload.
    QCoro::Task<AdsMutationResult> deleteCampaign(
        std::optional<QString> adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdsMutationResult> setCampaignActive(
        bool active, std::optional<QString> adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdsMutationResult> setCampaignBudget(std::optional<QString> adAccountId, QString campaignId,
        std::optional<QString> currency, QString platform, QString type, double amount);
    QCoro::Task<AdsMutationResult> setCampaignSchedule(std::optional<QString> adAccountId, QString campaignId,
        std::optional<QDate> startDate, std::optional<QDate> endDate, QString platform);
    QCoro::Task<AdsMutationResult> setDayparting(
        std::optional<QString> adAccountId, QString audienceId, QString platform, Json windows);

    bool isActionInFlight(const QString& platform, const QString& id) const;

Q_SIGNALS:
    void changed();

private:
    struct LoadDone;
    QCoro::Task<> runLoad();
    void processStats(const QList<QList<AdsAccountStatsResult>>& perPlatform);
    void processDaily(const QList<QList<AdsAccountDailyResult>>& perPlatform);
    QCoro::Task<AdsMutationResult> guarded(QString key, std::function<QCoro::Task<AdsMutationResult>()> call);
    static QString cacheKey(AdsPlatform platform, const QString& id);

    AnalyticsService _service;
    AdsTimeRange _range = AdsTimeRange::last30Days;
    bool _isLoading = false;
    bool _hasLoaded = false;
    bool _isRefreshing = false;
    bool _reloadPending = false;
    std::optional<QString> _errorMessage;
    qint64 _totalImpressions = 0;
    qint64 _totalClicks = 0;
    double _totalSpend = 0.0;
    QHash<QString, PlatformRollup> _rollups;
    QList<AdCampaignMetrics> _campaigns;
    QList<AdDailyMetric> _daily;
    QHash<QString, AdSetsResult> _adSets;
    QSet<QString> _loadingAdSets;
    QHash<QString, AdsResult> _ads;
    QSet<QString> _loadingAds;
    quint64 _rangeGeneration = 0;
    QSet<QString> _actionsInFlight;
    std::vector<std::coroutine_handle<>> _loadWaiters;
};
