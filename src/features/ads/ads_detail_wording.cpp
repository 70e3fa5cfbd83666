#include "features/ads/ads_detail_wording.h"

#include "features/ads/ads_wording.h"

#include <QMap>

#include <cmath>

namespace ads_detail {

namespace {

QString fill(QString text, const QString& platform)
{
    return text.replace(QStringLiteral("{platform}"), platform);
}

std::optional<QString> byStatus(CampaignStatus status)
{
    switch (status) {
    case CampaignStatus::metaPendingBillingInfo:
        return QStringLiteral(
            "{platform} paused this \u2014 billing info is missing. Update the card on file in "
            "{platform} Ads Manager and it'll resume.");
    case CampaignStatus::metaCampaignPaused:
        return QStringLiteral(
            "Parent campaign is paused on {platform}. This sub-row is fine \u2014 it'll start "
            "running again when the parent resumes.");
    case CampaignStatus::metaPreapproved:
        return QStringLiteral(
            "{platform} approved this but it hasn't started running yet. Numbers will start "
            "showing once it goes live.");
    case CampaignStatus::metaInProcess:
        return QStringLiteral(
            "Still spinning up on {platform}. Give it a few hours \u2014 it'll start serving once "
            "setup completes.");
    case CampaignStatus::metaWithIssues:
        return QStringLiteral(
            "{platform} flagged a policy issue. Fix it in Ads Manager before it can keep running.");
    case CampaignStatus::linkedInCompleted:
        return QStringLiteral(
            "Finished its run on {platform} \u2014 wound down on schedule, no further spend expected.");
    case CampaignStatus::linkedInCanceled:
        return QStringLiteral(
            "Cancelled on {platform} before completion. The numbers below are what it managed "
            "before being killed.");
    default:
        return std::nullopt;
    }
}

QString byBucket(std::optional<CampaignStatus> status)
{
    const CampaignStatusBucket bucket
        = status ? campaign_status::bucket(*status) : CampaignStatusBucket::other;
    switch (bucket) {
    case CampaignStatusBucket::paused:
        return QStringLiteral(
            "This campaign is paused on {platform} \u2014 nothing reached anyone in the current "
            "window. Resume it from {platform} Ads Manager when you're ready.");
    case CampaignStatusBucket::draft:
        return QStringLiteral("This is still a draft on {platform}. Nothing is reaching anyone yet.");
    case CampaignStatusBucket::archived:
    case CampaignStatusBucket::deleted:
        return QStringLiteral("This campaign is archived on {platform}. Numbers below are whatever ran "
                              "before it was put away.");
    case CampaignStatusBucket::inReview:
        return QStringLiteral(
            "{platform} is still reviewing this campaign. It hasn't started spending yet \u2014 "
            "once approved, I'll start summarising it here.");
    case CampaignStatusBucket::rejected:
        return QStringLiteral(
            "{platform} rejected this campaign. You'll need to fix the policy issue in {platform} "
            "Ads Manager and resubmit before it can run.");
    case CampaignStatusBucket::active:
        return QStringLiteral(
            "Active on {platform}, but no impressions yet in the current window. Either it just "
            "went live, the audience hasn't been reached yet, or the numbers haven't synced.");
    case CampaignStatusBucket::other:
        break;
    }
    return QStringLiteral(
        "{platform} hasn't reported any impressions for this campaign in the current window. "
        "Either it's brand-new, paused, or the numbers haven't synced yet.");
}

} // namespace

QString describe(const AdCampaignMetrics& campaign, const QString& platformLabel)
{
    const AdMetrics& m = campaign.metrics;
    if (m.impressions == 0) {
        if (campaign.status) {
            if (const std::optional<QString> text = byStatus(*campaign.status))
                return fill(*text, platformLabel);
        }
        return fill(byBucket(campaign.status), platformLabel);
    }
    QString text = QStringLiteral("Reached ") + ads_text::compact(m.impressions)
        + QStringLiteral(" people on ") + platformLabel;
    if (m.clicks > 0)
        text += QStringLiteral(", drew ") + ads_text::compact(m.clicks) + QStringLiteral(" clicks (")
            + ads_text::percent(m.ctr / 100) + QStringLiteral(" CTR)");
    if (m.spend > 0)
        text += QStringLiteral(" and cost ") + ads_format::formatMoney(m.spend, m.currency, false);
    return text + QLatin1Char('.');
}

QList<Tile> tiles(const AdMetrics& m)
{
    QList<Tile> list {
        { QStringLiteral("Impressions"), ads_text::compact(m.impressions) },
        { QStringLiteral("Clicks"), ads_text::compact(m.clicks) },
        { QStringLiteral("CTR"), ads_text::percent(m.ctr / 100) },
        { QStringLiteral("Spend"), ads_format::formatMoney(m.spend, m.currency, false) },
        { QStringLiteral("CPC"), ads_format::formatMoney(m.cpc, m.currency, false) },
        { QStringLiteral("CPM"), ads_format::formatMoney(m.cpm, m.currency, false) },
    };
    if (m.conversions)
        list << Tile { QStringLiteral("Conversions"), ads_text::compact(*m.conversions) };
    if (m.reach)
        list << Tile { QStringLiteral("Reach"), ads_text::compact(*m.reach) };
    return list;
}

QString friendly(const QString& word)
{
    QString text = word;
    return text.replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
}

QString title(const AdCampaignMetrics& campaign)
{
    return campaign.name.isEmpty() ? QStringLiteral("Campaign") : campaign.name;
}

QString adSetName(const AdSet& adSet)
{
    return adSet.name.isEmpty() ? QStringLiteral("(untitled audience)") : adSet.name;
}

QString adName(const Ad& ad)
{
    return ad.name.isEmpty() ? QStringLiteral("(untitled ad)") : ad.name;
}

std::optional<QString> budgetLabel(const AdSet& adSet)
{
    const std::optional<QString> currency = adSet.metrics ? adSet.metrics->currency : std::nullopt;
    if (adSet.dailyBudget && *adSet.dailyBudget > 0)
        return ads_format::formatMoney(*adSet.dailyBudget, currency) + QStringLiteral("/day");
    if (adSet.lifetimeBudget && *adSet.lifetimeBudget > 0)
        return ads_format::formatMoney(*adSet.lifetimeBudget, currency) + QStringLiteral(" total");
    return std::nullopt;
}

QString errorHeading(int lines)
{
    if (lines == 1)
        return QStringLiteral("One account didn't respond");
    return QString::number(lines) + QStringLiteral(" accounts didn't respond");
}

QString noAdSetsText(AdsPlatform platform)
{
    if (platform == AdsPlatform::linkedin)
        return QStringLiteral(
            "LinkedIn doesn't break audiences out as a separate layer \u2014 their \"Campaign\" "
            "already sits at the audience tier, so the targeting numbers live on the campaign "
            "row above.");
    return QStringLiteral("No audiences set up under this campaign yet.");
}

QString linkedInNote()
{
    return QStringLiteral(
        "LinkedIn doesn't break audiences out as a separate layer the way Meta and Google do "
        "\u2014 their \"Campaign\" already sits at the audience tier.");
}

TrendSeries trendSeries(const QList<AdDailyMetric>& daily, AdsPlatform platform)
{
    const QString key = ads_platform::key(platform);
    QMap<QString, qint64> sums; // ordered by date text
    for (const AdDailyMetric& day : daily) {
        if (day.platform == key)
            sums[day.date] += day.impressions;
    }
    TrendSeries series;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        series.dates << it.key();
        series.totals << it.value();
    }
    return series;
}

TrendAxis trendAxis(const QList<qint64>& totals)
{
    qint64 top = 0;
    for (qint64 total : totals)
        top = std::max(top, total);
    if (top == 0)
        return TrendAxis { 1, 1 };
    return TrendAxis { 1.1 * double(top), double(top) / 3 };
}

int bottomLabelStep(int count)
{
    return std::max(1, int(std::ceil(count / 5.0)));
}

QString bottomLabel(const QStringList& dates, int index)
{
    if (index < 0 || index >= dates.size())
        return {};
    const QStringList parts = dates[index].split(QLatin1Char('-'));
    if (parts.size() < 3)
        return dates[index];
    return parts[1] + QLatin1Char('/') + parts[2];
}

QString trendCaption(const QString& platformLabel)
{
    return platformLabel + QStringLiteral("'s daily impressions in this window");
}

QString trendFootnote(const QString& platformLabel)
{
    return QStringLiteral("This is ") + platformLabel
        + QStringLiteral("-wide. The backend doesn't break daily numbers out per campaign yet.");
}

QString trendEmptyText(bool loading)
{
    return loading ? QStringLiteral("Fetching the trend...")
                   : QStringLiteral("No daily data for this window yet.");
}

} // namespace ads_detail
