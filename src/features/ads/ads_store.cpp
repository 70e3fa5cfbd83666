#include "features/ads/ads_store.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString audiencesFailed = QStringLiteral("Could not load audiences right now");
const QString adsFailed = QStringLiteral("Could not load ads right now");
const QString loadFailed = QStringLiteral("Could not load your ads right now");

// A platform whose call fails counts as one without accounts. The service is
// taken by value: the frame must not depend on the store, which may be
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

// The answer held under `key`; none while its load runs or before one.
template<typename T> std::optional<T> heldAnswer(const QHash<QString, Loadable<T>>& held, const QString& key)
{
    const auto it = held.constFind(key);
    return it == held.cend() ? std::nullopt : it->value();
}

// A new period: the answers held are forgotten, and a load still in flight
// keeps its place (no second one starts for the key) but will have its
// answer dropped.
template<typename T> void forgetPeriod(QHash<QString, Loadable<T>>& held)
{
    for (auto it = held.begin(); it != held.end();) {
        if (it->isLoading()) {
            it->begin(LoadRun::quiet);
            ++it;
        } else {
            it = held.erase(it);
        }
    }
}

// Keeps the answer of the load `ticket` of `key`, or, when the period
// changed meanwhile, drops it with the load's place.
template<typename T>
void settle(QHash<QString, Loadable<T>>& held, const QString& key, LoadState::Ticket ticket, T answer)
{
    const auto it = held.find(key);
    if (it == held.end())
        return;
    if (it->isCurrent(ticket))
        it->set(std::move(answer));
    else
        held.erase(it);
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

AdsStore::AdsStore(DioClient* client, QObject* parent)
    : QObject(parent)
    , _service(client)
{ }

// A caller waiting for the running load is resumed from the event loop; it
// holds a pointer to the store and finds it gone.
AdsStore::~AdsStore()
{
    if (_loadEnd)
        _loadEnd->complete(false);
}

QString AdsStore::cacheKey(AdsPlatform platform, const QString& id)
{
    return ads_platform::key(platform) + QLatin1Char(':') + id;
}

QCoro::Task<> AdsStore::load(bool force)
{
    if (_loadEnd) {
        if (!force)
            co_return;
        _followUp = true;
        const std::shared_ptr<LoadEnd> end = _loadEnd;
        co_await end->wait();
        co_return;
    }
    if (_figures.hasValue() && !force)
        co_return;
    QPointer<AdsStore> self(this);
    const std::shared_ptr<LoadEnd> end = std::make_shared<LoadEnd>();
    _loadEnd = end;
    do {
        _followUp = false;
        co_await runLoad();
        if (!self)
            co_return;
    } while (_followUp);
    _loadEnd.reset();
    Q_EMIT changed();
    end->complete(true);
}

namespace {

AdsFigures combined(
    const QList<QList<AdsAccountStatsResult>>& stats, const QList<QList<AdsAccountDailyResult>>& daily)
{
    AdsFigures figures;
    for (qsizetype i = 0; i < stats.size() && i < ads_platform::loaded().size(); ++i) {
        const AdsPlatform platform = ads_platform::loaded()[i];
        const QString key = ads_platform::key(platform);
        PlatformRollup rollup { platform, 0, 0, 0.0 };
        bool answered = false;
        for (const AdsAccountStatsResult& account : stats[i]) {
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
                figures.campaigns.append(std::move(campaign));
            }
        }
        if (!answered)
            continue;
        figures.rollups.insert(key, rollup);
        figures.totalImpressions += rollup.impressions;
        figures.totalClicks += rollup.clicks;
        figures.totalSpend += rollup.spend;
    }
    std::stable_sort(figures.campaigns.begin(), figures.campaigns.end(),
        [](const AdCampaignMetrics& a, const AdCampaignMetrics& b) {
            return a.metrics.impressions > b.metrics.impressions;
        });
    for (qsizetype i = 0; i < daily.size() && i < ads_platform::loaded().size(); ++i) {
        const QString key = ads_platform::key(ads_platform::loaded()[i]);
        for (const AdsAccountDailyResult& account : daily[i]) {
            if (account.error)
                continue;
            for (AdDailyMetric day : account.daily) {
                day.platform = key;
                figures.daily.append(std::move(day));
            }
        }
    }
    return figures;
}

} // namespace

QCoro::Task<> AdsStore::runLoad()
{
    QPointer<AdsStore> self(this);
    const LoadState::Ticket ticket = _figures.begin();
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
        if (!self || !_figures.isCurrent(ticket))
            co_return;
        std::vector<QCoro::Task<QList<AdsAccountDailyResult>>> dailyCalls;
        for (AdsPlatform p : ads_platform::loaded())
            dailyCalls.push_back(dailyOrNone(_service, ads_platform::key(p), start, end));
        QList<QList<AdsAccountDailyResult>> daily;
        for (auto& call : dailyCalls)
            daily.append(co_await std::move(call));
        if (!self || !_figures.isCurrent(ticket))
            co_return;
        _figures.set(combined(stats, daily));
    } catch (const std::exception& e) {
        if (!self || !_figures.isCurrent(ticket))
            co_return;
        debugPrint(QStringLiteral("[AdsVM] load failed: ") + QString::fromUtf8(e.what()));
        _figures.fail(loadFailed);
    }
}

void AdsStore::setRange(AdsTimeRange range)
{
    if (range == _range)
        return;
    _range = range;
    forgetPeriod(_adSets);
    forgetPeriod(_ads);
    runDetached(load(true));
}

std::optional<PlatformRollup> AdsStore::rollupFor(AdsPlatform platform) const
{
    const QHash<QString, PlatformRollup>& rollups = figures().rollups;
    const auto it = rollups.constFind(ads_platform::key(platform));
    return it == rollups.cend() ? std::nullopt : std::optional<PlatformRollup>(*it);
}

std::optional<AdSetsResult> AdsStore::adSetsFor(AdsPlatform platform, const QString& campaignId) const
{
    return heldAnswer(_adSets, cacheKey(platform, campaignId));
}

bool AdsStore::isLoadingAdSets(AdsPlatform platform, const QString& campaignId) const
{
    const auto it = _adSets.constFind(cacheKey(platform, campaignId));
    return it != _adSets.cend() && it->isLoading();
}

QCoro::Task<> AdsStore::loadAdSetsFor(AdsPlatform platform, QString campaignId)
{
    const QString key = cacheKey(platform, campaignId);
    if (_adSets.contains(key))
        co_return;
    QPointer<AdsStore> self(this);
    const LoadState::Ticket ticket = _adSets[key].begin();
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
    settle(_adSets, key, ticket, std::move(*result));
    Q_EMIT changed();
}

std::optional<AdsResult> AdsStore::adsFor(AdsPlatform platform, const QString& adSetId) const
{
    return heldAnswer(_ads, cacheKey(platform, adSetId));
}

bool AdsStore::isLoadingAds(AdsPlatform platform, const QString& adSetId) const
{
    const auto it = _ads.constFind(cacheKey(platform, adSetId));
    return it != _ads.cend() && it->isLoading();
}

QCoro::Task<> AdsStore::loadAdsFor(AdsPlatform platform, QString adSetId, QString campaignId)
{
    const QString key = cacheKey(platform, adSetId);
    if (_ads.contains(key))
        co_return;
    QPointer<AdsStore> self(this);
    const LoadState::Ticket ticket = _ads[key].begin();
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
    settle(_ads, key, ticket, std::move(*result));
    Q_EMIT changed();
}

bool AdsStore::isActionInFlight(const QString& platform, const QString& id) const
{
    return _actionsInFlight.contains(platform + QLatin1Char(':') + id);
}

QCoro::Task<AdsMutationResult> AdsStore::guarded(
    QString key, std::function<QCoro::Task<AdsMutationResult>()> call)
{
    if (_actionsInFlight.contains(key))
        co_return AdsMutationResult {};
    QPointer<AdsStore> self(this);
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

QCoro::Task<AdsMutationResult> AdsStore::deleteCampaign(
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

QCoro::Task<AdsMutationResult> AdsStore::setCampaignActive(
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

QCoro::Task<AdsMutationResult> AdsStore::setCampaignBudget(std::optional<QString> adAccountId,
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

QCoro::Task<AdsMutationResult> AdsStore::setCampaignSchedule(std::optional<QString> adAccountId,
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

QCoro::Task<AdsMutationResult> AdsStore::setDayparting(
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
