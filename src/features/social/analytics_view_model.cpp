#include "features/social/analytics_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace time_range {

namespace {
struct RangeRow {
    const char* label;
    int days;
};
constexpr RangeRow rangeRows[] = { { "1D", 1 }, { "1W", 7 }, { "1M", 30 }, { "3M", 90 }, { "1Y", 365 } };
} // namespace

QString label(TimeRange range)
{
    return QString::fromLatin1(rangeRows[static_cast<int>(range)].label);
}

QDateTime startDate(TimeRange range, const QDateTime& now)
{
    return now.addSecs(-qint64(rangeRows[static_cast<int>(range)].days) * 86'400);
}

} // namespace time_range

AnalyticsViewModel::AnalyticsViewModel(DioClient* client, QObject* parent)
    : QObject(parent)
    , _service(client)
{ }

std::optional<QString> AnalyticsViewModel::socialError() const
{
    return _social.failure();
}

std::optional<SocialMediaSummary> AnalyticsViewModel::socialSummary() const
{
    if (!_social.value())
        return std::nullopt;
    return _social.value()->summary;
}

const QList<PlatformMetricData>& AnalyticsViewModel::platforms() const
{
    return _social.valueOrEmpty().platforms;
}

void AnalyticsViewModel::loadTabIfNeeded()
{
    if (!_social.isLoaded())
        runDetached(fetchSocialData());
}

void AnalyticsViewModel::setTimeRange(TimeRange range)
{
    if (range == _timeRange)
        return;
    _timeRange = range;
    Q_EMIT changed();
    runDetached(fetchSocialData());
}

QCoro::Task<> AnalyticsViewModel::refresh()
{
    co_await fetchSocialData();
}

QCoro::Task<> AnalyticsViewModel::fetchSocialData()
{
    QPointer<AnalyticsViewModel> self(this);
    const LoadState::Ticket ticket = _social.begin();
    Q_EMIT changed();
    const QDateTime end = QDateTime::currentDateTime();
    const QDateTime start = time_range::startDate(_timeRange, end);
    AnalyticsService service = _service;
    std::optional<QString> failure;
    QList<AccountAnalyticsRecord> records;
    SocialAccountsResult accounts;
    try {
        QCoro::Task<QList<AccountAnalyticsRecord>> analytics = service.getAccountAnalytics(start, end);
        QCoro::Task<SocialAccountsResult> connected = service.getConnectedAccounts();
        records = co_await std::move(analytics);
        accounts = co_await std::move(connected);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !_social.isCurrent(ticket))
        co_return; // a later load owns the state now
    if (failure) {
        _social.fail(QStringLiteral("Failed to load social analytics"));
        debugPrint(QStringLiteral("[AnalyticsVM] Social error: ") + *failure);
    } else {
        _accountNames = accounts.accountNames;
        _sourceLabels = accounts.sourceLabels;
        debugPrint(QStringLiteral("[AnalyticsVM] Social: %1 records, %2 account names")
                       .arg(records.size())
                       .arg(_accountNames.size()));
        _social.set(rollUp(records, _accountNames, _sourceLabels));
    }
    Q_EMIT changed();
}

QString AnalyticsViewModel::resolveAccountName(
    const AccountAnalyticsRecord& record, const QHash<QString, QString>& accountNames)
{
    if (const auto it = accountNames.constFind(record.platformUserId); it != accountNames.cend())
        return *it;
    const QString url = json::lenientString(record.metrics, "url").value_or(QString());
    if (url.isEmpty())
        return record.platformUserId;
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid()) {
        const QStringList segments
            = parsed.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
        if (!segments.isEmpty() && !digitsOnly.match(segments.last()).hasMatch())
            return segments.last();
    }
    return record.platformUserId;
}

AnalyticsViewModel::Rollup AnalyticsViewModel::rollUp(const QList<AccountAnalyticsRecord>& records,
    const QHash<QString, QString>& accountNames, const QHash<QString, QString>& sourceLabels,
    const QDateTime& now)
{
    Rollup out;
    if (records.isEmpty())
        return out;
    QStringList order;
    QHash<QString, QList<AccountAnalyticsRecord>> groups;
    for (const AccountAnalyticsRecord& r : records) {
        const QString key = r.platform + QLatin1Char(':') + r.platformUserId;
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(r);
    }
    double rateSum = 0.0;
    int rateCount = 0;
    for (const QString& key : std::as_const(order)) {
        QList<AccountAnalyticsRecord> group = groups.value(key);
        std::stable_sort(
            group.begin(), group.end(), [](const AccountAnalyticsRecord& a, const AccountAnalyticsRecord& b) {
                return a.capturedAt < b.capturedAt;
            });
        const AccountAnalyticsRecord& first = group.first();
        PlatformMetricData data;
        data.platform = first.platform;
        data.accountName = resolveAccountName(first, accountNames);
        data.sourceLabel = sourceLabels.value(first.platformUserId);
        double accountRateSum = 0.0;
        int accountRateCount = 0;
        for (const AccountAnalyticsRecord& r : std::as_const(group)) {
            const qint64 followers = r.followers();
            if (followers > 0) {
                data.followerHistory.append({ json::parseDateTime(r.capturedAt).value_or(now), followers });
                data.followers = followers;
            }
            if (const qint64 posts = r.postsCount(); posts > 0)
                data.posts = posts;
            data.impressions += r.numMetric("impressions").value_or(r.numMetric("viewCount").value_or(0));
            if (const double rate = r.doubleMetric("engagementRate").value_or(0.0); rate > 0) {
                accountRateSum += rate;
                ++accountRateCount;
            }
        }
        data.engagementRate = accountRateCount ? accountRateSum / accountRateCount : 0.0;
        out.summary.totalFollowers += data.followers;
        out.summary.totalPosts += data.posts;
        out.summary.totalImpressions += data.impressions;
        rateSum += accountRateSum;
        rateCount += accountRateCount;
        out.platforms.append(std::move(data));
    }
    std::stable_sort(out.platforms.begin(), out.platforms.end(),
        [](const PlatformMetricData& a, const PlatformMetricData& b) { return a.followers > b.followers; });
    out.summary.avgEngagementRate = rateCount ? QString::number(rateSum / rateCount, 'f', 2).toDouble() : 0.0;
    return out;
}
