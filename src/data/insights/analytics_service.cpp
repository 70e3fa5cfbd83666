#include "data/insights/analytics_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/insights/ads_mutation_error.h"
#include "net/dio_client.h"
#include "net/http_error.h"

#include <exception>

namespace {

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

bool isSuccessTrue(const Json& body)
{
    const Json* success = json::find(body, "success");
    return body.is_object() && success && success->is_boolean() && success->get<bool>();
}

// The per-account items of an ads reading reply: nothing unless the body
// says "success": true; "data" missing gives none.
Json adsItems(const HttpResponse& response)
{
    const Json& body = response.body();
    if (!isSuccessTrue(body))
        return Json::array();
    return json::Reader(body).array("data");
}

template<typename T, typename Read> QList<T> strictItems(const Json& items, Read read)
{
    QList<T> out;
    for (const Json& item : items)
        out.append(read(json::requireObject(item, "data")));
    return out;
}

template<typename T, typename Read> QList<T> objectItems(const Json& items, Read read)
{
    QList<T> out;
    for (const Json& item : items) {
        if (item.is_object())
            out.append(read(item));
    }
    return out;
}

Json periodBody(const QDateTime& start, const QDateTime& end)
{
    return Json { { "startDate", json::toStd(AnalyticsService::dayText(start.date())) },
        { "endDate", json::toStd(AnalyticsService::dayText(end.date())) } };
}

QueryParams withPeriod(QueryParams query, const QDateTime& start, const QDateTime& end)
{
    query.append({ QStringLiteral("startDate"), AnalyticsService::dayText(start.date()) });
    query.append({ QStringLiteral("endDate"), AnalyticsService::dayText(end.date()) });
    return query;
}

RequestOptions queryOptions(QueryParams query)
{
    RequestOptions options;
    options.query = std::move(query);
    return options;
}

QString campaignPath(const QString& campaignId)
{
    return QStringLiteral("/ads-management/campaigns/") + url_utils::pathSegment(campaignId);
}

} // namespace

AnalyticsService::AnalyticsService(DioClient* client)
    : _client(client)
{ }

DioClient& AnalyticsService::client() const
{
    return *_client;
}

QString AnalyticsService::dayText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<SocialAccountsResult> AnalyticsService::getConnectedAccounts()
{
    QString error;
    try {
        RequestOptions options = queryOptions({ { QStringLiteral("category"), QStringLiteral("SOCIAL") } });
        const HttpResponse response
            = co_await client().get(QStringLiteral("/user/social-media-accounts"), std::move(options));
        const Json& body = response.body();
        const Json* status = json::find(body, "status");
        if (!status || !status->is_string() || status->get<std::string>() != "success")
            co_return SocialAccountsResult {};
        SocialAccountsResult result;
        const Json data = json::Reader(body).object("data");
        for (const Json& account : json::Reader(data).array("accounts")) {
            const Json& a = json::requireObject(account, "accounts");
            const QString accountStatus = json::printedAt(a, "accountStatus").value_or(QString()).toUpper();
            if (accountStatus != QLatin1String("ACTIVE"))
                continue;
            const QString platform = json::printedAt(a, "platform").value_or(QString()).toLower();
            if (!platform.isEmpty())
                result.platforms.insert(platform);
            const QString id = json::printedAt(a, "platformUserId").value_or(QString());
            const QString name = json::printedAt(a, "displayName").value_or(QString());
            if (!id.isEmpty() && !name.isEmpty())
                result.accountNames.insert(id, name);
            const QString provider
                = json::printedAt(json::asObject(json::Reader(a).object("metadata")), "sourceProvider")
                      .value_or(QString());
            if (provider == QLatin1String("linkedinCommunity") && !id.isEmpty())
                result.sourceLabels.insert(id, QStringLiteral("LinkedIn Community"));
        }
        co_return result;
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    debugPrint(QStringLiteral("[AnalyticsService] getConnectedAccounts error: ") + error);
    co_return SocialAccountsResult {};
}

QCoro::Task<QSet<QString>> AnalyticsService::getConnectedPlatforms()
{
    const SocialAccountsResult accounts = co_await getConnectedAccounts();
    co_return accounts.platforms;
}

QCoro::Task<QList<AccountAnalyticsRecord>> AnalyticsService::getAccountAnalytics(
    QDateTime startDate, QDateTime endDate)
{
    RequestOptions options = queryOptions(
        withPeriod({ { QStringLiteral("analyticsType"), QStringLiteral("ACCOUNT") } }, startDate, endDate));
    const HttpResponse response = co_await client().get(QStringLiteral("/analytics"), std::move(options));
    const Json& body = response.body();
    if (body.is_null())
        co_return QList<AccountAnalyticsRecord> {};
    const Json data = json::Reader(json::requireObject(body, "body")).array("data");
    co_return strictItems<AccountAnalyticsRecord>(data, &AccountAnalyticsRecord::fromJson);
}

QCoro::Task<QList<AdsAccountStatsResult>> AnalyticsService::getAdsStats(
    QString platform, QDateTime startDate, QDateTime endDate)
{
    RequestOptions options = queryOptions({ { QStringLiteral("platform"), platform } });
    Json body = periodBody(startDate, endDate);
    const HttpResponse response
        = co_await client().post(QStringLiteral("/ads-analytics/stats"), std::move(body), std::move(options));
    co_return strictItems<AdsAccountStatsResult>(adsItems(response),
        [&platform](const Json& item) { return AdsAccountStatsResult::fromJson(item, platform); });
}

QCoro::Task<QList<AdsAccountDailyResult>> AnalyticsService::getAdsDailyBreakdown(
    QString platform, QDateTime startDate, QDateTime endDate)
{
    RequestOptions options = queryOptions({ { QStringLiteral("platform"), platform } });
    Json body = periodBody(startDate, endDate);
    const HttpResponse response
        = co_await client().post(QStringLiteral("/ads-analytics/daily"), std::move(body), std::move(options));
    co_return strictItems<AdsAccountDailyResult>(adsItems(response),
        [&platform](const Json& item) { return AdsAccountDailyResult::fromJson(item, platform); });
}

QCoro::Task<QList<AdSetsForAccount>> AnalyticsService::listAdSetsForCampaign(
    QString campaignId, QString platform, QDateTime startDate, QDateTime endDate)
{
    RequestOptions options = queryOptions(
        withPeriod({ { QStringLiteral("platform"), platform }, { QStringLiteral("campaignId"), campaignId } },
            startDate, endDate));
    const HttpResponse response
        = co_await client().get(QStringLiteral("/ads-management/adsets"), std::move(options));
    co_return objectItems<AdSetsForAccount>(adsItems(response),
        [&platform](const Json& item) { return AdSetsForAccount::fromJson(item, platform); });
}

QCoro::Task<QList<AdsForAccount>> AnalyticsService::listAdsForAudience(
    QString adSetId, QString campaignId, QString platform, QDateTime startDate, QDateTime endDate)
{
    QueryParams query { { QStringLiteral("platform"), platform }, { QStringLiteral("adSetId"), adSetId } };
    if (!campaignId.isEmpty())
        query.append({ QStringLiteral("campaignId"), campaignId });
    RequestOptions options = queryOptions(withPeriod(std::move(query), startDate, endDate));
    const HttpResponse response
        = co_await client().get(QStringLiteral("/ads-management/ads"), std::move(options));
    co_return objectItems<AdsForAccount>(adsItems(response),
        [&platform](const Json& item) { return AdsForAccount::fromJson(item, platform); });
}

QCoro::Task<AdsMutationResult> AnalyticsService::mutate(const char* operation, QByteArray method,
    QString path, RequestBody body, RequestOptions options, QString platform)
{
    std::optional<QString> reason;
    QString error;
    try {
        const HttpResponse response
            = co_await client().send(std::move(method), std::move(path), std::move(body), std::move(options));
        co_return AdsMutationResult { isSuccessTrue(response.body()), std::nullopt };
    } catch (const std::exception& e) {
        error = errorText(e);
        reason = translateAdsMutationError(e, platform);
    }
    debugPrint(QStringLiteral("[AnalyticsService] %1 error: ").arg(QLatin1String(operation)) + error);
    co_return AdsMutationResult { false, reason };
}

QCoro::Task<AdsMutationResult> AnalyticsService::deleteCampaign(
    QString adAccountId, QString campaignId, QString platform)
{
    RequestOptions options = queryOptions(
        { { QStringLiteral("platform"), platform }, { QStringLiteral("adAccountId"), adAccountId } });
    co_return co_await mutate(
        "deleteCampaign", "DELETE", campaignPath(campaignId), RequestBody(), std::move(options), platform);
}

QCoro::Task<AdsMutationResult> AnalyticsService::setCampaignStatus(
    bool active, QString adAccountId, QString campaignId, QString platform)
{
    const Json body { { "platform", json::toStd(platform) }, { "adAccountId", json::toStd(adAccountId) },
        { "status", active ? "ACTIVE" : "PAUSED" } };
    co_return co_await mutate(
        "setCampaignStatus", "PUT", campaignPath(campaignId), body, RequestOptions(), platform);
}

QCoro::Task<AdsMutationResult> AnalyticsService::setCampaignBudget(QString adAccountId, QString campaignId,
    std::optional<QString> currency, QString platform, QString type, double amount)
{
    Json budget { { "amount", amount }, { "type", json::toStd(type.toUpper()) } };
    if (currency && currency->size() == 3)
        budget["currency"] = json::toStd(currency->toUpper());
    const Json body { { "platform", json::toStd(platform) }, { "adAccountId", json::toStd(adAccountId) },
        { "budget", budget } };
    co_return co_await mutate(
        "setCampaignBudget", "PUT", campaignPath(campaignId), body, RequestOptions(), platform);
}

QCoro::Task<AdsMutationResult> AnalyticsService::setCampaignSchedule(QString adAccountId, QString campaignId,
    std::optional<QDate> startDate, std::optional<QDate> endDate, QString platform)
{
    if (!startDate && !endDate)
        co_return AdsMutationResult {};
    Json schedule = Json::object();
    if (startDate)
        schedule["startDate"] = json::toStd(dayText(*startDate));
    if (endDate)
        schedule["endDate"] = json::toStd(dayText(*endDate));
    const Json body { { "platform", json::toStd(platform) }, { "adAccountId", json::toStd(adAccountId) },
        { "schedule", schedule } };
    co_return co_await mutate(
        "setCampaignSchedule", "PUT", campaignPath(campaignId), body, RequestOptions(), platform);
}

QCoro::Task<AdsMutationResult> AnalyticsService::setDayparting(
    QString adAccountId, QString audienceId, QString platform, Json windows)
{
    if (!windows.is_array() || windows.empty())
        co_return AdsMutationResult {};
    const Json body { { "platform", json::toStd(platform) }, { "adAccountId", json::toStd(adAccountId) },
        { "dayparting", { { "timezone", "USER" }, { "windows", windows } } } };
    co_return co_await mutate("setDayparting", "PUT",
        QStringLiteral("/ads-management/audiences/") + url_utils::pathSegment(audienceId)
            + QStringLiteral("/dayparting"),
        body, RequestOptions(), platform);
}
