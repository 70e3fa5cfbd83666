#pragma once

#include "base/loadable.h"
#include "data/insights/analytics_service.h"
#include "net/shared_flight.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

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

// What one load of the ads data gives: the three loaded platforms' statistics
// combined into totals, rollups and one campaign list, and their daily series.
struct AdsFigures {
    qint64 totalImpressions = 0;
    qint64 totalClicks = 0;
    double totalSpend = 0.0;
    QHash<QString, PlatformRollup> rollups; // by platform key; only platforms that answered
    QList<AdCampaignMetrics> campaigns; // most impressions first
    QList<AdDailyMetric> daily;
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
// always completes after data that includes it). A caller still waiting when
// the store ends is resumed too, and finds the store gone.
class AdsStore : public QObject {
    Q_OBJECT
public:
    explicit AdsStore(DioClient* client, QObject* parent = nullptr);
    ~AdsStore() override;

    AdsTimeRange range() const { return _range; }
    // Loading from the first request of a load to the end of its last
    // follow-up; a failed load keeps the figures of an earlier one.
    bool isLoading() const { return _figures.isLoading(); }
    bool hasLoaded() const { return _figures.hasValue(); }
    // Loading again over figures already on show.
    bool isRefreshing() const { return _figures.isLoading() && _figures.hasValue(); }
    std::optional<QString> errorMessage() const { return _figures.failure(); }
    qint64 totalImpressions() const { return figures().totalImpressions; }
    qint64 totalClicks() const { return figures().totalClicks; }
    double totalSpend() const { return figures().totalSpend; }
    const QList<AdCampaignMetrics>& campaigns() const { return figures().campaigns; }
    const QList<AdDailyMetric>& daily() const { return figures().daily; }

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
    // The end of a load with its follow-ups, which forced loads asked for
    // meanwhile wait for: true when it ran to its end, false when the store
    // went first.
    using LoadEnd = SharedFlight<bool>;

    const AdsFigures& figures() const { return _figures.valueOrEmpty(); }
    QCoro::Task<> runLoad();
    QCoro::Task<AdsMutationResult> guarded(QString key, std::function<QCoro::Task<AdsMutationResult>()> call);
    static QString cacheKey(AdsPlatform platform, const QString& id);

    AnalyticsService _service;
    AdsTimeRange _range = AdsTimeRange::last30Days;
    Loadable<AdsFigures> _figures;
    // The running load's end; none while no load runs.
    std::shared_ptr<LoadEnd> _loadEnd;
    // A forced load was asked for while one ran: one more follows it.
    bool _followUp = false;
    // Per platform and campaign (ad sets) or ad set (ads): a load in flight
    // or its answer for the current period. A load that was in flight when
    // the period changed has its answer dropped.
    QHash<QString, Loadable<AdSetsResult>> _adSets;
    QHash<QString, Loadable<AdsResult>> _ads;
    QSet<QString> _actionsInFlight;
};
