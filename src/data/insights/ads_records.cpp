#include "data/insights/ads_records.h"

#include "base/lenient_json.h"
#include "data/core/currency_symbols.h"

#include <array>
#include <cmath>

namespace {

// Metric readers: numbers arrive as numbers or as text.
qint64 metricInt(const Json& object, const char* key)
{
    // Anything but a number or a text reads as a text that is no integer.
    return lenient::integer(json::find(object, key)).value_or(0);
}

double metricReal(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v ? lenient::real(v).value_or(0.0) : 0.0;
}

std::optional<qint64> optionalMetricInt(const Json& object, const char* key)
{
    if (!json::find(object, key))
        return std::nullopt;
    return metricInt(object, key);
}

// A budget: any number, or a text that reads as one; nothing otherwise.
std::optional<double> budget(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v || !(v->is_number() || v->is_string()))
        return std::nullopt;
    return lenient::real(v);
}

std::optional<AdRejection> rejectionOf(const Json& object)
{
    const Json* v = json::find(object, "rejection");
    if (!v || !v->is_object())
        return std::nullopt;
    return AdRejection::fromJson(*v);
}

std::optional<AdMetrics> metricsIfObject(const Json& object)
{
    const Json* v = json::find(object, "metrics");
    if (!v || !v->is_object())
        return std::nullopt;
    return AdMetrics::fromJson(*v);
}

// Every element must be an object (a list of campaigns or days).
template<typename T, typename Read> QList<T> strictList(const json::Reader& r, const char* key, Read read)
{
    QList<T> out;
    const Json list = r.array(key);
    for (std::size_t i = 0; i < list.size(); ++i)
        out.append(read(json::requireObject(list[i], key)));
    return out;
}

// The objects of a list, others skipped; anything but a list gives none.
template<typename T, typename Read> QList<T> lenientList(const Json& object, const char* key, Read read)
{
    QList<T> out;
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out.append(read(item));
    }
    return out;
}

std::optional<MediaAsset> adAssetFromJson(const Json& object)
{
    const json::Reader r(object);
    const std::optional<QString> url = r.optString("url");
    if (!url || url->isEmpty())
        return std::nullopt;
    MediaAsset asset;
    const Json* type = json::find(object, "type");
    asset.type = type && type->is_string() && type->get<std::string>() == "video" ? MediaAssetType::video
                                                                                  : MediaAssetType::image;
    asset.url = *url;
    asset.thumbnailUrl = r.optString("thumbnailUrl");
    asset.aspectRatio = r.optNumber("aspectRatio");
    return asset;
}

struct StatusRow {
    CampaignStatus status;
    const char* wire;
    CampaignStatusBucket bucket;
    const char* label;
    const char* member;
};

constexpr std::array<StatusRow, 17> statusRows { {
    { CampaignStatus::active, "ACTIVE", CampaignStatusBucket::active, "Running", "active" },
    { CampaignStatus::paused, "PAUSED", CampaignStatusBucket::paused, "Paused", "paused" },
    { CampaignStatus::draft, "DRAFT", CampaignStatusBucket::draft, "Draft", "draft" },
    { CampaignStatus::archived, "ARCHIVED", CampaignStatusBucket::archived, "Archived", "archived" },
    { CampaignStatus::inReview, "IN_REVIEW", CampaignStatusBucket::inReview, "In review", "inReview" },
    { CampaignStatus::rejected, "REJECTED", CampaignStatusBucket::rejected, "Rejected", "rejected" },
    { CampaignStatus::deleted, "DELETED", CampaignStatusBucket::deleted, "Deleted", "deleted" },
    { CampaignStatus::other, nullptr, CampaignStatusBucket::other, "Unknown", "other" },
    { CampaignStatus::metaPendingBillingInfo, "META_PENDING_BILLING_INFO", CampaignStatusBucket::paused,
        "Billing info missing", "metaPendingBillingInfo" },
    { CampaignStatus::metaCampaignPaused, "META_CAMPAIGN_PAUSED", CampaignStatusBucket::paused,
        "Parent campaign paused", "metaCampaignPaused" },
    { CampaignStatus::metaAdSetPaused, "META_ADSET_PAUSED", CampaignStatusBucket::paused,
        "Parent audience paused", "metaAdSetPaused" },
    { CampaignStatus::metaInProcess, "META_IN_PROCESS", CampaignStatusBucket::inReview, "Spinning up",
        "metaInProcess" },
    { CampaignStatus::metaPreapproved, "META_PREAPPROVED", CampaignStatusBucket::inReview,
        "Approved, not yet running", "metaPreapproved" },
    { CampaignStatus::metaWithIssues, "META_WITH_ISSUES", CampaignStatusBucket::rejected, "Policy issue",
        "metaWithIssues" },
    { CampaignStatus::linkedInCompleted, "LINKEDIN_COMPLETED", CampaignStatusBucket::archived, "Completed",
        "linkedInCompleted" },
    { CampaignStatus::linkedInCanceled, "LINKEDIN_CANCELED", CampaignStatusBucket::archived, "Cancelled",
        "linkedInCanceled" },
    { CampaignStatus::linkedInPendingDeletion, "LINKEDIN_PENDING_DELETION", CampaignStatusBucket::deleted,
        "Pending deletion", "linkedInPendingDeletion" },
} };

const StatusRow& rowOf(CampaignStatus status)
{
    return statusRows[static_cast<std::size_t>(status)];
}

} // namespace

namespace campaign_status {

std::optional<CampaignStatus> parse(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QString upper = text->toUpper();
    for (const StatusRow& row : statusRows) {
        if (row.wire && upper == QLatin1String(row.wire))
            return row.status;
    }
    return CampaignStatus::other;
}

CampaignStatusBucket bucket(CampaignStatus status)
{
    return rowOf(status).bucket;
}

QString label(CampaignStatus status)
{
    return QString::fromUtf8(rowOf(status).label);
}

QString memberName(CampaignStatus status)
{
    return QString::fromLatin1(rowOf(status).member);
}

} // namespace campaign_status

AdMetrics AdMetrics::fromJson(const Json& object)
{
    AdMetrics m;
    m.impressions = metricInt(object, "impressions");
    m.clicks = metricInt(object, "clicks");
    m.spend = metricReal(object, "spend");
    m.ctr = metricReal(object, "ctr");
    m.cpc = metricReal(object, "cpc");
    m.cpm = metricReal(object, "cpm");
    m.reach = optionalMetricInt(object, "reach");
    m.conversions = optionalMetricInt(object, "conversions");
    m.currency = json::Reader(object).optString("currency");
    return m;
}

AdCampaignMetrics AdCampaignMetrics::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    AdCampaignMetrics c;
    c.id = r.string("id");
    c.name = r.string("name");
    c.platform = platform;
    c.metrics = AdMetrics::fromJson(r.object("metrics"));
    c.adAccountId = r.optString("adAccountId");
    c.adAccountName = r.optString("adAccountName");
    c.status = campaign_status::parse(r.optString("status"));
    c.objective = r.optString("objective");
    c.createdAt = r.optString("createdAt");
    c.rejection = rejectionOf(object);
    c.accountLocked = r.optBoolean("accountLocked");
    c.accountLockReason = r.optString("accountLockReason");
    return c;
}

AdsAccountStatsResult AdsAccountStatsResult::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    AdsAccountStatsResult a;
    a.adAccountId = r.string("adAccountId");
    a.displayName = r.optString("displayName");
    if (const std::optional<Json> totals = r.optObject("totalStats"))
        a.totalStats = AdMetrics::fromJson(*totals);
    const QString key = r.optString("platform").value_or(platform);
    a.campaigns = strictList<AdCampaignMetrics>(
        r, "campaigns", [&key](const Json& item) { return AdCampaignMetrics::fromJson(item, key); });
    a.error = r.optString("error");
    a.accountLocked = r.optBoolean("accountLocked");
    a.accountLockReason = r.optString("accountLockReason");
    return a;
}

AdDailyMetric AdDailyMetric::fromJson(const Json& object, const QString& platform)
{
    return { json::Reader(object).string("date"), platform, metricInt(object, "impressions"),
        metricInt(object, "clicks"), metricReal(object, "spend") };
}

AdsAccountDailyResult AdsAccountDailyResult::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    AdsAccountDailyResult a;
    a.daily = strictList<AdDailyMetric>(
        r, "daily", [&platform](const Json& item) { return AdDailyMetric::fromJson(item, platform); });
    a.error = r.optString("error");
    return a;
}

AdSet AdSet::fromJson(const Json& object, const QString&)
{
    const json::Reader r(object);
    AdSet s;
    s.id = r.string("id");
    s.name = r.string("name");
    s.status = campaign_status::parse(r.optString("status"));
    s.dailyBudget = budget(object, "dailyBudget");
    s.lifetimeBudget = budget(object, "lifetimeBudget");
    s.optimizationGoal = r.optString("optimizationGoal");
    s.metrics = metricsIfObject(object);
    s.rejection = rejectionOf(object);
    return s;
}

AdSetsForAccount AdSetsForAccount::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    AdSetsForAccount a;
    a.displayName = r.optString("displayName");
    a.adSets = lenientList<AdSet>(
        object, "adSets", [&platform](const Json& item) { return AdSet::fromJson(item, platform); });
    a.error = r.optString("error");
    return a;
}

Ad Ad::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    Ad ad;
    ad.id = r.string("id");
    ad.audienceId = r.string("audienceId");
    ad.campaignId = r.string("campaignId");
    ad.platform = r.optString("platform").value_or(platform);
    ad.name = r.string("name");
    ad.status = campaign_status::parse(r.optString("status"));
    ad.creativeType = r.optString("creativeType");
    ad.creativePreviewUrl = r.optString("creativePreviewUrl");
    if (const Json* assets = json::find(object, "assets"); assets && assets->is_array()) {
        QList<MediaAsset> list;
        for (const Json& item : *assets) {
            if (!item.is_object())
                continue;
            if (std::optional<MediaAsset> asset = adAssetFromJson(item))
                list.append(*asset);
        }
        ad.assets = list;
    }
    ad.destinationUrl = r.optString("destinationUrl");
    ad.createdAt = r.optString("createdAt");
    ad.updatedAt = r.optString("updatedAt");
    ad.metrics = metricsIfObject(object);
    ad.rejection = rejectionOf(object);
    return ad;
}

CampaignStatusBucket Ad::statusBucket() const
{
    return status ? campaign_status::bucket(*status) : CampaignStatusBucket::other;
}

Json Ad::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["audienceId"] = json::toStd(audienceId);
    out["campaignId"] = json::toStd(campaignId);
    out["platform"] = json::toStd(platform);
    out["name"] = json::toStd(name);
    if (status)
        out["status"] = json::toStd(campaign_status::memberName(*status));
    if (creativeType)
        out["creativeType"] = json::toStd(*creativeType);
    if (creativePreviewUrl)
        out["creativePreviewUrl"] = json::toStd(*creativePreviewUrl);
    if (assets) {
        Json list = Json::array();
        for (const MediaAsset& a : *assets) {
            Json item = Json::object();
            item["type"] = a.isVideo() ? "video" : "image";
            item["url"] = json::toStd(a.url);
            if (a.thumbnailUrl)
                item["thumbnailUrl"] = json::toStd(*a.thumbnailUrl);
            if (a.aspectRatio)
                item["aspectRatio"] = *a.aspectRatio;
            list.push_back(std::move(item));
        }
        out["assets"] = std::move(list);
    }
    if (destinationUrl)
        out["destinationUrl"] = json::toStd(*destinationUrl);
    if (createdAt)
        out["createdAt"] = json::toStd(*createdAt);
    if (updatedAt)
        out["updatedAt"] = json::toStd(*updatedAt);
    return out;
}

AdsForAccount AdsForAccount::fromJson(const Json& object, const QString& platform)
{
    const json::Reader r(object);
    AdsForAccount a;
    a.displayName = r.optString("displayName");
    a.ads = lenientList<Ad>(
        object, "ads", [&platform](const Json& item) { return Ad::fromJson(item, platform); });
    a.error = r.optString("error");
    return a;
}

namespace ads_format {

QString compactNumber(double amount)
{
    const double magnitude = std::fabs(amount);
    if (magnitude >= 1'000'000)
        return QString::number(amount / 1'000'000, 'f', 1) + QLatin1Char('M');
    if (magnitude >= 1'000)
        return QString::number(amount / 1'000, 'f', 1) + QLatin1Char('K');
    return QString::number(static_cast<qint64>(std::llround(amount)));
}

QString formatMoney(double amount, const std::optional<QString>& currency, bool compact)
{
    if (amount == 0.0)
        return compact ? QStringLiteral("—") : QStringLiteral("0");
    const QString number = compact ? compactNumber(amount) : QString::number(amount, 'f', 2);
    if (!currency || currency->trimmed().isEmpty())
        return QLatin1Char('$') + number;
    const QString code = currency->trimmed().toUpper();
    if (const std::optional<QString> symbol = currency::knownSymbol(code))
        return symbol->size() <= 3 ? QString(*symbol + number) : QString(*symbol + QLatin1Char(' ') + number);
    return code + QLatin1Char(' ') + number;
}

} // namespace ads_format
