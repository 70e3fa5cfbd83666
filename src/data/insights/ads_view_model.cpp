#include "data/insights/ads_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

const QString audiencesFailed = QStringLiteral("Could not load audiences right now");
const QString adsFailed = QStringLiteral("Could not load ads right now");
const QString loadFailed = QStringLiteral("Could not load your ads right now");

// A platform whose call fails counts as one without accounts. The service is
// taken by value: the frame must not depend on the view model, which may be
// gone when the reply comes.
QCoro::Task<QList<AdsAccountStatsResult>> statsOrNone(
    AnalyticsService service, QString platform, QDateTime start, QDateTime end)
{
    try {
        co_return co_await service.getAdsStats(platform, start, end);
    } catch (const std::exception&) {
        co_return QList<AdsAccountStatsResult> {};
    }
}

QCoro::Task<QList<AdsAccountDailyResult>> dailyOrNone(
    AnalyticsService service, QString platform, QDateTime start, QDateTime end)
{
    try {
        co_return co_await service.getAdsDailyBreakdown(platform, start, end);
    } catch (const std::exception&) {
        co_return QList<AdsAccountDailyResult> {};
    }
}

QString accountErrorLine(const std::optional<QString>& displayName, const QString& error)
{
    return displayName && !displayName->isEmpty() ? *displayName + QStringLiteral(": ") + error : error;
}

} // namespace

namespace ads_platform {

namespace {
struct PlatformRow {
    AdsPlatform platform;
    const char* key;
    const char* label;
};
constexpr PlatformRow platformRows[] = {
    { AdsPlatform::meta, "meta", "Meta" },
    { AdsPlatform::google, "google", "Google" },
    { AdsPlatform::linkedin, "linkedin", "LinkedIn" },
    { AdsPlatform::snapchat, "snapchat", "Snapchat" },
    { AdsPlatform::youtube, "youtube", "YouTube" },
    { AdsPlatform::reddit, "reddit", "Reddit" },
};
} // namespace

QString key(AdsPlatform platform)
{
    return QString::fromLatin1(platformRows[static_cast<int>(platform)].key);
}

QString label(AdsPlatform platform)
{
    return QString::fromLatin1(platformRows[static_cast<int>(platform)].label);
}

std::optional<AdsPlatform> fromKey(const QString& text)
{
    for (const PlatformRow& row : platformRows) {
        if (text == QLatin1String(row.key))
            return row.platform;
    }
    return std::nullopt;
}

const QList<AdsPlatform>& loaded()
{
    static const QList<AdsPlatform> platforms { AdsPlatform::meta, AdsPlatform::google,
        AdsPlatform::linkedin };
    return platforms;
}

} // namespace ads_platform

namespace ads_range {

QDateTime startDate(AdsTimeRange range, const QDateTime& now)
{
    const int days = range == AdsTimeRange::last7Days ? 7 : range == AdsTimeRange::last30Days ? 30 : 90;
    return now.addSecs(-qint64(days) * 86'400);
}

} // namespace ads_range

// Resumes its coroutine when the running load cycle has ended.
struct AdsViewModel::LoadDone {
    AdsViewModel* model;
    bool await_ready() const noexcept { return !model->_isLoading; }
    void await_suspend(std::coroutine_handle<> waiter) { model->_loadWaiters.push_back(waiter); }
    void await_resume() const noexcept { }
};

AdsViewModel::AdsViewModel(DioClient* client, QObject* parent)
    : QObject(parent)
    , _service(client)
{ }

// Coroutines still waiting for a load are never resumed: they belong to
// pages of the account that just ended.
AdsViewModel::~AdsViewModel() = default;

QString AdsViewModel::cacheKey(AdsPlatform platform, const QString& id)
{
    return ads_platform::key(platform) + QLatin1Char(':') + id;
}

QCoro::Task<> AdsViewModel::load(bool force)
{
    if (_isLoading) {
        if (!force)
            co_return;
        _reloadPending = true;
        co_await LoadDone { this };
        co_return;
    }
    if (_hasLoaded && !force)
        co_return;
    QPointer<AdsViewModel> self(this);
    _isLoading = true;
    do {
        _reloadPending = false;
        co_await runLoad();
        if (!self)
            co_return;
    } while (_reloadPending);
    _isLoading = false;
    _isRefreshing = false;
    Q_EMIT changed();
    for (std::coroutine_handle<> waiter : std::exchange(_loadWaiters, {}))
        waiter.resume();
}

QCoro::Task<> AdsViewModel::runLoad()
{
    QPointer<AdsViewModel> self(this);
    _isRefreshing = _hasLoaded;
    _errorMessage.reset();
    Q_EMIT changed();
    try {
        const QDateTime end = QDateTime::currentDateTime();
        const QDateTime start = ads_range::startDate(_range, end);
        std::vector<QCoro::Task<QList<AdsAccountStatsResult>>> statsCalls;
        for (AdsPlatform p : ads_platform::loaded())
            statsCalls.push_back(statsOrNone(_service, ads_platform::key(p), start, end));
        QList<QList<AdsAccountStatsResult>> stats;
        for (auto& call : statsCalls)
            stats.append(co_await std::move(call));
        if (!self)
            co_return;
        std::vector<QCoro::Task<QList<AdsAccountDailyResult>>> dailyCalls;
        for (AdsPlatform p : ads_platform::loaded())
            dailyCalls.push_back(dailyOrNone(_service, ads_platform::key(p), start, end));
        QList<QList<AdsAccountDailyResult>> daily;
        for (auto& call : dailyCalls)
            daily.append(co_await std::move(call));
        if (!self)
            co_return;
        processStats(stats);
        processDaily(daily);
        _hasLoaded = true;
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        debugPrint(QStringLiteral("[AdsVM] load failed: ") + QString::fromUtf8(e.what()));
        _errorMessage = loadFailed;
    }
}

void AdsViewModel::processStats(const QList<QList<AdsAccountStatsResult>>& perPlatform)
{
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;
    QHash<QString, PlatformRollup> rollups;
    QList<AdCampaignMetrics> campaigns;
    for (qsizetype i = 0; i < perPlatform.size() && i < ads_platform::loaded().size(); ++i) {
        const AdsPlatform platform = ads_platform::loaded()[i];
        const QString key = ads_platform::key(platform);
        PlatformRollup rollup { platform, 0, 0, 0.0 };
        bool answered = false;
        for (const AdsAccountStatsResult& account : perPlatform[i]) {
            if (account.error)
                continue;
            answered = true;
            if (account.totalStats) {
                rollup.impressions += account.totalStats->impressions;
                rollup.clicks += account.totalStats->clicks;
                rollup.spend += account.totalStats->spend;
            }
            for (AdCampaignMetrics campaign : account.campaigns) {
                campaign.platform = key;
                campaign.adAccountId = account.adAccountId;
                campaign.adAccountName = account.displayName;
                campaign.accountLocked = account.accountLocked;
                campaign.accountLockReason = account.accountLockReason;
                campaigns.append(std::move(campaign));
            }
        }
        if (!answered)
            continue;
        rollups.insert(key, rollup);
        impressions += rollup.impressions;
        clicks += rollup.clicks;
        spend += rollup.spend;
    }
    std::stable_sort(
        campaigns.begin(), campaigns.end(), [](const AdCampaignMetrics& a, const AdCampaignMetrics& b) {
            return a.metrics.impressions > b.metrics.impressions;
        });
    _totalImpressions = impressions;
    _totalClicks = clicks;
    _totalSpend = spend;
    _rollups = std::move(rollups);
    _campaigns = std::move(campaigns);
}

void AdsViewModel::processDaily(const QList<QList<AdsAccountDailyResult>>& perPlatform)
{
    QList<AdDailyMetric> days;
    for (qsizetype i = 0; i < perPlatform.size() && i < ads_platform::loaded().size(); ++i) {
        const QString key = ads_platform::key(ads_platform::loaded()[i]);
        for (const AdsAccountDailyResult& account : perPlatform[i]) {
            if (account.error)
                continue;
            for (AdDailyMetric day : account.daily) {
                day.platform = key;
                days.append(std::move(day));
            }
        }
    }
    _daily = std::move(days);
}

void AdsViewModel::setRange(AdsTimeRange range)
{
    if (range == _range)
        return;
    _range = range;
    ++_rangeGeneration;
    _adSets.clear();
    _ads.clear();
    runDetached(load(true));
}

std::optional<PlatformRollup> AdsViewModel::rollupFor(AdsPlatform platform) const
{
    const auto it = _rollups.constFind(ads_platform::key(platform));
    return it == _rollups.cend() ? std::nullopt : std::optional<PlatformRollup>(*it);
}

std::optional<AdSetsResult> AdsViewModel::adSetsFor(AdsPlatform platform, const QString& campaignId) const
{
    const auto it = _adSets.constFind(cacheKey(platform, campaignId));
    return it == _adSets.cend() ? std::nullopt : std::optional<AdSetsResult>(*it);
}

bool AdsViewModel::isLoadingAdSets(AdsPlatform platform, const QString& campaignId) const
{
    return _loadingAdSets.contains(cacheKey(platform, campaignId));
}

QCoro::Task<> AdsViewModel::loadAdSetsFor(AdsPlatform platform, QString campaignId)
{
    const QString key = cacheKey(platform, campaignId);
    if (_loadingAdSets.contains(key) || _adSets.contains(key))
        co_return;
    QPointer<AdsViewModel> self(this);
    const quint64 generation = _rangeGeneration;
    _loadingAdSets.insert(key);
    Q_EMIT changed();
    AnalyticsService service = _service;
    const QDateTime end = QDateTime::currentDateTime();
    std::optional<AdSetsResult> result;
    try {
        const QList<AdSetsForAccount> accounts = co_await service.listAdSetsForCampaign(
            campaignId, ads_platform::key(platform), ads_range::startDate(_range, end), end);
        AdSetsResult r;
        for (const AdSetsForAccount& account : accounts) {
            r.adSets.append(account.adSets);
            if (account.error && !account.error->isEmpty())
                r.errors.append(accountErrorLine(account.displayName, *account.error));
        }
        result = r;
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[AdsVM] loadAdSetsFor %1 failed: %2").arg(key, QString::fromUtf8(e.what())));
        result = AdSetsResult { {}, { audiencesFailed } };
    }
    if (!self)
        co_return;
    if (generation == _rangeGeneration)
        _adSets.insert(key, *result);
    _loadingAdSets.remove(key);
    Q_EMIT changed();
}

std::optional<AdsResult> AdsViewModel::adsFor(AdsPlatform platform, const QString& adSetId) const
{
    const auto it = _ads.constFind(cacheKey(platform, adSetId));
    return it == _ads.cend() ? std::nullopt : std::optional<AdsResult>(*it);
}

bool AdsViewModel::isLoadingAds(AdsPlatform platform, const QString& adSetId) const
{
    return _loadingAds.contains(cacheKey(platform, adSetId));
}

QCoro::Task<> AdsViewModel::loadAdsFor(AdsPlatform platform, QString adSetId, QString campaignId)
{
    const QString key = cacheKey(platform, adSetId);
    if (_loadingAds.contains(key) || _ads.contains(key))
        co_return;
    QPointer<AdsViewModel> self(this);
    const quint64 generation = _rangeGeneration;
    _loadingAds.insert(key);
    Q_EMIT changed();
    AnalyticsService service = _service;
    const QDateTime end = QDateTime::currentDateTime();
    std::optional<AdsResult> result;
    try {
        const QList<AdsForAccount> accounts = co_await service.listAdsForAudience(
            adSetId, campaignId, ads_platform::key(platform), ads_range::startDate(_range, end), end);
        AdsResult r;
        for (const AdsForAccount& account : accounts) {
            r.ads.append(account.ads);
            if (account.error && !account.error->isEmpty())
                r.errors.append(accountErrorLine(account.displayName, *account.error));
        }
        result = r;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[AdsVM] loadAdsFor %1 failed: %2").arg(key, QString::fromUtf8(e.what())));
        result = AdsResult { {}, { adsFailed } };
    }
    if (!self)
        co_return;
    if (generation == _rangeGeneration)
        _ads.insert(key, *result);
    _loadingAds.remove(key);
    Q_EMIT changed();
}

bool AdsViewModel::isActionInFlight(const QString& platform, const QString& id) const
{
    return _actionsInFlight.contains(platform + QLatin1Char(':') + id);
}

QCoro::Task<AdsMutationResult> AdsViewModel::guarded(
    QString key, std::function<QCoro::Task<AdsMutationResult>()> call)
{
    if (_actionsInFlight.contains(key))
        co_return AdsMutationResult {};
    QPointer<AdsViewModel> self(this);
    _actionsInFlight.insert(key);
    Q_EMIT changed();
    const AdsMutationResult result = co_await call();
    if (!self)
        co_return result;
    if (result.ok) {
        co_await load(true);
        if (!self)
            co_return result;
    }
    _actionsInFlight.remove(key);
    Q_EMIT changed();
    co_return result;
}

QCoro::Task<AdsMutationResult> AdsViewModel::deleteCampaign(
    std::optional<QString> adAccountId, QString campaignId, QString platform)
{
    if (!adAccountId || adAccountId->isEmpty())
        co_return AdsMutationResult {};
    AnalyticsService service = _service;
    std::function<QCoro::Task<AdsMutationResult>()> call
        = [=]() mutable { return service.deleteCampaign(*adAccountId, campaignId, platform); };
    const QString key = platform + QLatin1Char(':') + campaignId;
    co_return co_await guarded(key, std::move(call));
}

QCoro::Task<AdsMutationResult> AdsViewModel::setCampaignActive(
    bool active, std::optional<QString> adAccountId, QString campaignId, QString platform)
{
    if (!adAccountId || adAccountId->isEmpty())
        co_return AdsMutationResult {};
    AnalyticsService service = _service;
    std::function<QCoro::Task<AdsMutationResult>()> call
        = [=]() mutable { return service.setCampaignStatus(active, *adAccountId, campaignId, platform); };
    const QString key = platform + QLatin1Char(':') + campaignId;
    co_return co_await guarded(key, std::move(call));
}

QCoro::Task<AdsMutationResult> AdsViewModel::setCampaignBudget(std::optional<QString> adAccountId,
    QString campaignId, std::optional<QString> currency, QString platform, QString type, double amount)
{
    if (!adAccountId || adAccountId->isEmpty() || amount <= 0)
        co_return AdsMutationResult {};
    AnalyticsService service = _service;
    std::function<QCoro::Task<AdsMutationResult>()> call = [=]() mutable {
        return service.setCampaignBudget(*adAccountId, campaignId, currency, platform, type, amount);
    };
    const QString key = platform + QLatin1Char(':') + campaignId;
    co_return co_await guarded(key, std::move(call));
}

QCoro::Task<AdsMutationResult> AdsViewModel::setCampaignSchedule(std::optional<QString> adAccountId,
    QString campaignId, std::optional<QDate> startDate, std::optional<QDate> endDate, QString platform)
{
    if (!adAccountId || adAccountId->isEmpty() || (!startDate && !endDate))
        co_return AdsMutationResult {};
    AnalyticsService service = _service;
    std::function<QCoro::Task<AdsMutationResult>()> call = [=]() mutable {
        return service.setCampaignSchedule(*adAccountId, campaignId, startDate, endDate, platform);
    };
    const QString key = platform + QLatin1Char(':') + campaignId;
    co_return co_await guarded(key, std::move(call));
}

QCoro::Task<AdsMutationResult> AdsViewModel::setDayparting(
    std::optional<QString> adAccountId, QString audienceId, QString platform, Json windows)
{
    if (!adAccountId || adAccountId->isEmpty() || !windows.is_array() || windows.empty())
        co_return AdsMutationResult {};
    AnalyticsService service = _service;
    std::function<QCoro::Task<AdsMutationResult>()> call
        = [=]() mutable { return service.setDayparting(*adAccountId, audienceId, platform, windows); };
    const QString key = platform + QLatin1Char(':') + audienceId;
    co_return co_await guarded(key, std::move(call));
}
