#include "features/social/analytics_page_view_model.h"

#include "base/async.h"
#include "features/social/social_wording.h"
#include "net/dio_client.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"

#include <QLocale>

#include <cmath>

namespace {

bool sameFollowerHistory(const QList<FollowerDataPoint>& a, const QList<FollowerDataPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].date != b[i].date || a[i].followers != b[i].followers)
            return false;
    }
    return true;
}

bool sameRollup(const PlatformMetricData& a, const PlatformMetricData& b)
{
    return a.platform == b.platform && a.accountName == b.accountName && a.sourceLabel == b.sourceLabel
        && a.followers == b.followers && a.posts == b.posts && a.impressions == b.impressions
        && a.engagementRate == b.engagementRate && sameFollowerHistory(a.followerHistory, b.followerHistory);
}

} // namespace

bool AnalyticsPageState::operator==(const AnalyticsPageState& other) const
{
    if (timeRange != other.timeRange || load != other.load || summary != other.summary
        || platforms.size() != other.platforms.size())
        return false;
    for (qsizetype i = 0; i < platforms.size(); ++i) {
        if (!sameRollup(platforms[i], other.platforms[i]))
            return false;
    }
    return true;
}

namespace social_analytics {

QColor platformColour(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == QLatin1String("twitter"))
        return QColor::fromRgba(BrandColours::twitterChart);
    if (key == QLatin1String("facebook"))
        return QColor::fromRgba(BrandColours::facebookChart);
    if (key == QLatin1String("instagram"))
        return QColor::fromRgba(BrandColours::instagramChart);
    if (key == QLatin1String("linkedin") || key == QLatin1String("linkedincommunity"))
        return QColor::fromRgba(BrandColours::linkedInChart);
    if (key == QLatin1String("youtube"))
        return QColor::fromRgba(BrandColours::youTubeChart);
    if (key == QLatin1String("meta"))
        return QColor::fromRgba(BrandColours::facebook);
    if (key == QLatin1String("google"))
        return QColor::fromRgba(BrandColours::googleChart);
    if (key == QLatin1String("snapchat"))
        return QColor::fromRgba(BrandColours::snapchatChart);
    return QColor::fromRgba(AppTheme::primary);
}

QString glyphKey(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == QLatin1String("meta"))
        return QStringLiteral("facebook");
    if (key == QLatin1String("linkedincommunity"))
        return QStringLiteral("linkedin");
    return key;
}

QString capitalize(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString platformLabel(const QString& platform)
{
    const QString key = glyphKey(platform);
    const QString label = socialPlatformLabel(key);
    return label == key ? capitalize(platform) : label;
}

QString formatCompact(qint64 n)
{
    if (n >= 1'000'000)
        return QString::number(qint64(std::round(double(n) / 1'000'000))) + QLatin1Char('M');
    if (n < 1'000)
        return QString::number(n);
    return QString::number(qint64(std::round(double(n) / 1'000))) + QLatin1Char('K');
}

double gridInterval(const QList<FollowerSeries>& series)
{
    double highest = 0;
    for (const FollowerSeries& line : series) {
        for (double value : line.followers)
            highest = std::max(highest, value);
    }
    return highest <= 0 ? 1 : std::ceil(highest / 4);
}

QString engagementText(double rate)
{
    QString text = QString::number(rate, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('%');
}

QString accountEngagementText(double rate)
{
    return QString::number(rate, 'f', 1) + QLatin1Char('%');
}

FollowerChartModel followerChart(const QList<PlatformMetricData>& platforms)
{
    FollowerChartModel chart;
    // `platforms` is already most followers first.
    qsizetype longest = -1;
    for (const PlatformMetricData& rollup : platforms) {
        if (rollup.followerHistory.size() < 2)
            continue;
        FollowerSeries line { rollup.platform, rollup.displayName(), {} };
        for (const FollowerDataPoint& point : rollup.followerHistory)
            line.followers << double(point.followers);
        if (rollup.followerHistory.size() > longest) {
            longest = rollup.followerHistory.size();
            chart.axisDates.clear();
            for (const FollowerDataPoint& point : rollup.followerHistory)
                chart.axisDates << point.date;
        }
        chart.series << line;
        if (chart.series.size() == 8)
            break;
    }
    chart.interval = gridInterval(chart.series);
    for (const FollowerSeries& line : chart.series) {
        for (double value : line.followers)
            chart.maxFollowers = std::max(chart.maxFollowers, value);
    }
    const qsizetype n = chart.axisDates.size();
    chart.labelStep = n <= 5 ? 1 : int((n + 4) / 5);
    return chart;
}

QList<PlatformGroup> platformGroups(const QList<PlatformMetricData>& platforms)
{
    QList<PlatformGroup> groups;
    for (const PlatformMetricData& rollup : platforms) {
        auto found = std::find_if(groups.begin(), groups.end(),
            [&](const PlatformGroup& group) { return group.platform == rollup.platform; });
        if (found == groups.end()) {
            groups << PlatformGroup { rollup.platform, { rollup } };
            continue;
        }
        found->accounts << rollup;
    }
    return groups;
}

} // namespace social_analytics

QString FollowerChartModel::bottomLabel(double x) const
{
    const qint64 i = qint64(std::trunc(x));
    const qsizetype n = axisDates.size();
    if (i < 0 || i >= n)
        return QString();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(axisDates[i], n <= 60 ? QStringLiteral("MMM d") : QStringLiteral("MMM"));
}

AnalyticsPageViewModel::AnalyticsPageViewModel(DioClient* client, QObject* parent)
    : StateViewModel<AnalyticsPageState>(parent)
    , _analytics(new AnalyticsViewModel(client ? client : &DioClient::instance(), this))
{
    takeState();
    connect(_analytics, &AnalyticsViewModel::changed, this, &AnalyticsPageViewModel::takeState);
}

void AnalyticsPageViewModel::takeState()
{
    if (!_analytics)
        return;
    AnalyticsPageState next;
    next.timeRange = _analytics->timeRange();
    next.load = _analytics->social();
    next.summary = _analytics->socialSummary();
    next.platforms = _analytics->platforms();
    if (next == _state)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

void AnalyticsPageViewModel::start()
{
    _analytics->loadTabIfNeeded();
}

void AnalyticsPageViewModel::chooseRange(TimeRange range)
{
    _analytics->setTimeRange(range);
}

void AnalyticsPageViewModel::reload()
{
    runDetached(refresh());
}

QCoro::Task<> AnalyticsPageViewModel::refresh()
{
    QPointer<AnalyticsViewModel> analytics = _analytics;
    if (analytics)
        co_await analytics->refresh();
}

bool AnalyticsPageViewModel::isEmpty() const
{
    const auto& s = _state.summary;
    return !s || (s->totalFollowers == 0 && s->totalPosts == 0 && s->totalImpressions == 0);
}

ScreenSnapshot AnalyticsPageViewModel::buildScreenSnapshot() const
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("analytics.social");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("analytics.social");
    module.title = QStringLiteral("SM analytics");
    module.itemCount = _state.platforms.size();
    Json envelope = Json::object();
    envelope["timeRange"] = time_range::label(_state.timeRange).toStdString();
    if (const auto& s = _state.summary) {
        module.summary = QString::number(s->totalFollowers) + QStringLiteral(" followers, ")
            + QString::number(s->totalPosts) + QStringLiteral(" posts");
        envelope["totalFollowers"] = s->totalFollowers;
        envelope["avgEngagementRate"] = s->avgEngagementRate;
        envelope["totalPosts"] = s->totalPosts;
        envelope["totalImpressions"] = s->totalImpressions;
    }
    Json list = Json::array();
    for (const PlatformMetricData& rollup : _state.platforms) {
        list.push_back(Json { { "platform", rollup.platform.toStdString() },
            { "account", rollup.displayName().toStdString() }, { "followers", rollup.followers },
            { "posts", rollup.posts }, { "impressions", rollup.impressions },
            { "engagementRate", rollup.engagementRate } });
    }
    envelope["platforms"] = list;
    module.envelope = envelope;
    snapshot.modules << module;
    return snapshot;
}
