#include "features/ads/ads_wording.h"

#include "base/url_utils.h"
#include "data/core/format_utils.h"

#include <QDateTime>
#include <QLocale>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace ads_text {

namespace {

const QString dash = QStringLiteral("\u2014");

bool isEmptyOrNone(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

bool runningOrInReview(const std::optional<CampaignStatus>& status)
{
    if (!status)
        return false;
    const CampaignStatusBucket bucket = campaign_status::bucket(*status);
    return bucket == CampaignStatusBucket::active || bucket == CampaignStatusBucket::inReview;
}

double rollupCtr(const PlatformRollup& rollup)
{
    return rollup.impressions == 0 ? 0.0 : double(rollup.clicks) / double(rollup.impressions);
}

} // namespace

QString compact(qint64 count)
{
    return formatCount(count);
}

QString percent(double fraction)
{
    if (fraction == 0.0)
        return QStringLiteral("0%");
    // Halves round away from zero, as std::round does, not to even.
    const double hundredths = std::round(fraction * 10000.0);
    return QString::number(hundredths / 100.0, 'f', 2) + QLatin1Char('%');
}

Tone ctrTone(double ctrPercent)
{
    if (ctrPercent >= 2.5)
        return Tone::success;
    if (ctrPercent > 0.5)
        return Tone::neutral;
    return Tone::warning;
}

Tone statusTone(CampaignStatus status)
{
    switch (campaign_status::bucket(status)) {
    case CampaignStatusBucket::active:
        return Tone::success;
    case CampaignStatusBucket::inReview:
        return Tone::warning;
    case CampaignStatusBucket::rejected:
        return Tone::critical;
    default:
        return Tone::neutral;
    }
}

bool isDormant(const AdCampaignMetrics& campaign)
{
    const AdMetrics& m = campaign.metrics;
    return m.impressions < 1 && m.clicks < 1 && !(m.spend > 0) && !runningOrInReview(campaign.status);
}

std::optional<QString> formatCreated(const std::optional<QString>& timestamp)
{
    if (isEmptyOrNone(timestamp))
        return std::nullopt;
    QDate date;
    const QString text = timestamp->trimmed();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (time.isValid()) {
        // A time with a zone is shown by its UTC date; one without is local.
        date = time.timeSpec() == Qt::LocalTime ? time.date() : time.toUTC().date();
    } else {
        date = QDate::fromString(text, Qt::ISODate);
    }
    if (!date.isValid())
        return std::nullopt;
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM d, yyyy"));
}

AdsPlatform platformOf(const QString& key)
{
    return ads_platform::fromKey(key).value_or(AdsPlatform::meta);
}

QString platformLabel(const QString& key)
{
    return ads_platform::label(platformOf(key));
}

QString defaultLockReason(const QString& platformKey)
{
    if (platformKey == QLatin1String("meta"))
        return QStringLiteral(
            "Meta isn't accepting edits on this ad account right now. Open Business Manager "
            "\u2192 Account Settings to check.");
    if (platformKey == QLatin1String("google"))
        return QStringLiteral(
            "Google has this Ads account in a non-editable state. Open Google Ads \u2192 Tools "
            "\u2192 Account Status to check.");
    if (platformKey == QLatin1String("linkedin"))
        return QStringLiteral(
            "LinkedIn has this ad account in a non-editable state. Open Campaign Manager to check.");
    return QStringLiteral("The ad account is in a non-editable state on ") + platformKey + QLatin1Char('.');
}

QString lockReason(const AdCampaignMetrics& campaign)
{
    if (!isEmptyOrNone(campaign.accountLockReason))
        return *campaign.accountLockReason;
    return defaultLockReason(campaign.platform);
}

std::optional<QString> accountText(const AdCampaignMetrics& campaign)
{
    if (campaign.adAccountName)
        return campaign.adAccountName;
    return campaign.adAccountId;
}

QString filterLabel(const QList<AdsPlatform>& selected)
{
    if (selected.isEmpty())
        return QStringLiteral("All platforms");
    if (selected.size() == 1)
        return ads_platform::label(selected.first());
    return QString::number(selected.size()) + QStringLiteral(" platforms");
}

QString sectionCaption(const QList<AdsPlatform>& selected)
{
    if (selected.size() == 1)
        return ads_platform::label(selected.first()) + QStringLiteral(" campaigns");
    return QStringLiteral("Your campaigns");
}

QString emptyCampaignsText(const QList<AdsPlatform>& selected)
{
    if (selected.isEmpty())
        return QStringLiteral(
            "No ads are running across your connected platforms right now. Launch a campaign "
            "on Meta, Google or LinkedIn and I'll keep an eye on it for you.");
    if (selected.size() == 1)
        return QStringLiteral("Nothing is running on ") + ads_platform::label(selected.first())
            + QStringLiteral(" in this window.");
    return QStringLiteral("Nothing is running on the selected platforms in this window.");
}

QList<AdCampaignMetrics> filtered(
    const QList<AdCampaignMetrics>& campaigns, const QList<AdsPlatform>& selected)
{
    if (selected.isEmpty())
        return campaigns;
    QStringList keys;
    for (AdsPlatform platform : selected)
        keys << ads_platform::key(platform);
    QList<AdCampaignMetrics> shown;
    for (const AdCampaignMetrics& campaign : campaigns) {
        if (keys.contains(campaign.platform))
            shown << campaign;
    }
    return shown;
}

QList<AdsColumn> columns(bool canManage)
{
    QList<AdsColumn> list { AdsColumn::campaign, AdsColumn::account, AdsColumn::platform, AdsColumn::created,
        AdsColumn::impressions, AdsColumn::spend, AdsColumn::ctr };
    if (canManage)
        list << AdsColumn::actions;
    return list;
}

QString columnHeader(AdsColumn column)
{
    switch (column) {
    case AdsColumn::campaign:
        return QStringLiteral("Campaign");
    case AdsColumn::account:
        return QStringLiteral("Account");
    case AdsColumn::platform:
        return QStringLiteral("Platform");
    case AdsColumn::created:
        return QStringLiteral("Created");
    case AdsColumn::impressions:
        return QStringLiteral("Impressions");
    case AdsColumn::spend:
        return QStringLiteral("Spend");
    case AdsColumn::ctr:
        return QStringLiteral("CTR");
    case AdsColumn::actions:
        break;
    }
    return {};
}

std::optional<QVariant> sortKey(const AdCampaignMetrics& campaign, AdsColumn column)
{
    switch (column) {
    case AdsColumn::campaign:
        return QVariant(campaign.name.toLower());
    case AdsColumn::account:
        return QVariant(accountText(campaign).value_or(QString()).toLower());
    case AdsColumn::platform:
        return QVariant(campaign.platform);
    case AdsColumn::created:
        return QVariant(campaign.createdAt.value_or(QString()));
    case AdsColumn::impressions:
        return QVariant(campaign.metrics.impressions);
    case AdsColumn::spend:
        return QVariant(campaign.metrics.spend);
    case AdsColumn::ctr:
        return QVariant(campaign.metrics.ctr);
    case AdsColumn::actions:
        break;
    }
    return std::nullopt;
}

QList<AdCampaignMetrics> sortedRows(const QList<AdCampaignMetrics>& campaigns,
    const QList<AdsColumn>& columns, const std::optional<ElegantTableSort>& sort)
{
    QList<AdCampaignMetrics> rows = campaigns;
    if (!sort || sort->column < 0 || sort->column >= columns.size())
        return rows;
    const AdsColumn column = columns[sort->column];
    if (column == AdsColumn::actions)
        return rows;
    std::vector<QVariant> keys;
    keys.reserve(size_t(rows.size()));
    for (const AdCampaignMetrics& campaign : rows)
        keys.push_back(*sortKey(campaign, column));
    std::vector<int> order(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        order[size_t(i)] = i;
    const bool ascending = sort->direction == ElegantSortDirection::ascending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QPartialOrdering o = QVariant::compare(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? o == QPartialOrdering::Less : o == QPartialOrdering::Greater;
    });
    QList<AdCampaignMetrics> sorted;
    sorted.reserve(rows.size());
    for (int index : order)
        sorted << rows[index];
    return sorted;
}

QString rowLabel(const AdCampaignMetrics& campaign)
{
    const QString name = campaign.name.isEmpty() ? QStringLiteral("Untitled campaign") : campaign.name;
    const QString account = accountText(campaign).value_or(QStringLiteral("unknown account"));
    return QStringList { name, account, campaign.platform,
        QString::number(campaign.metrics.impressions) + QStringLiteral(" impressions") }
        .join(QStringLiteral(", "));
}

QString detailLocation(const QString& platform, const QString& campaignId)
{
    return QStringLiteral("/ads/") + url_utils::pathSegment(platform) + QLatin1Char('/')
        + url_utils::pathSegment(campaignId);
}

Json snapshotItem(const AdCampaignMetrics& campaign)
{
    Json item = Json::object();
    item["id"] = json::toStd(campaign.id);
    item["name"] = json::toStd(campaign.name);
    item["platform"] = json::toStd(campaign.platform);
    if (campaign.status)
        item["status"] = json::toStd(campaign_status::memberName(*campaign.status));
    if (campaign.adAccountName)
        item["account"] = json::toStd(*campaign.adAccountName);
    item["spend"] = campaign.metrics.spend;
    item["impressions"] = campaign.metrics.impressions;
    item["clicks"] = campaign.metrics.clicks;
    return item;
}

QString snapshotSummary(const QList<AdCampaignMetrics>& campaigns)
{
    if (campaigns.isEmpty())
        return emptySnapshotSummary;
    double spend = 0.0;
    for (const AdCampaignMetrics& campaign : campaigns)
        spend += campaign.metrics.spend;
    return QString::number(campaigns.size()) + QStringLiteral(" campaigns \u00b7 spend ")
        + QString::number(std::round(spend), 'f', 0);
}

SynthesisInput SynthesisInput::of(const AdsStore& model)
{
    SynthesisInput input;
    input.totalSpend = model.totalSpend();
    input.totalImpressions = model.totalImpressions();
    input.totalClicks = model.totalClicks();
    input.campaigns = model.campaigns();
    for (AdsPlatform platform : ads_platform::loaded()) {
        if (const auto rollup = model.rollupFor(platform))
            input.rollups << *rollup;
    }
    return input;
}

namespace {

// The rollups of the loaded platforms, in platform order.
QList<PlatformRollup> liveRollups(const SynthesisInput& input)
{
    QList<PlatformRollup> live;
    for (AdsPlatform platform : ads_platform::loaded()) {
        for (const PlatformRollup& rollup : input.rollups) {
            if (rollup.platform == platform) {
                live << rollup;
                break;
            }
        }
    }
    return live;
}

} // namespace

QStringList observations(const SynthesisInput& input)
{
    QStringList lines;
    const bool active = input.totalSpend != 0.0 || input.totalImpressions != 0;
    if (active) {
        const double ctr
            = input.totalImpressions == 0 ? 0.0 : double(input.totalClicks) / double(input.totalImpressions);
        if (input.totalSpend > 0) {
            lines << QStringLiteral("You spent ") + ads_format::formatMoney(input.totalSpend)
                    + QStringLiteral(" on ads in this window, reaching ") + compact(input.totalImpressions)
                    + QStringLiteral(" impressions (") + percent(ctr) + QStringLiteral(" CTR).");
        } else if (input.totalImpressions > 0) {
            lines << compact(input.totalImpressions)
                    + QStringLiteral(" impressions across your ads in this window (") + percent(ctr)
                    + QStringLiteral(" CTR).");
        }
        QList<PlatformRollup> bySpend = liveRollups(input);
        if (bySpend.size() >= 2) {
            std::stable_sort(bySpend.begin(), bySpend.end(),
                [](const PlatformRollup& a, const PlatformRollup& b) { return a.spend > b.spend; });
            const PlatformRollup& top = bySpend.first();
            lines << ads_platform::label(top.platform) + QStringLiteral(" is your biggest spend at ")
                    + ads_format::formatMoney(top.spend) + QLatin1Char('.');
            QList<PlatformRollup> byCtr = bySpend;
            std::stable_sort(byCtr.begin(), byCtr.end(),
                [](const PlatformRollup& a, const PlatformRollup& b) { return rollupCtr(a) > rollupCtr(b); });
            const PlatformRollup& best = byCtr.first();
            if (best.platform != top.platform && rollupCtr(best) > 0) {
                lines << ads_platform::label(best.platform)
                        + QStringLiteral(" is converting the strongest at ") + percent(rollupCtr(best))
                        + QStringLiteral(" CTR.");
            }
        }
        return lines;
    }
    if (input.campaigns.isEmpty())
        return lines;
    QHash<CampaignStatus, int> counts;
    int withoutStatus = 0;
    for (const AdCampaignMetrics& campaign : input.campaigns) {
        if (campaign.status)
            ++counts[*campaign.status];
        else
            ++withoutStatus;
    }
    QStringList parts;
    for (CampaignStatus status : { CampaignStatus::active, CampaignStatus::paused, CampaignStatus::draft,
             CampaignStatus::inReview, CampaignStatus::rejected, CampaignStatus::archived }) {
        if (const int n = counts.value(status); n > 0)
            parts << QString::number(n) + QLatin1Char(' ') + campaign_status::label(status).toLower();
    }
    if (withoutStatus > 0)
        parts << QString::number(withoutStatus) + QStringLiteral(" without status info");
    if (parts.isEmpty())
        return lines;
    const qsizetype n = input.campaigns.size();
    lines << QStringLiteral("You have ") + QString::number(n)
            + (n == 1 ? QStringLiteral(" campaign") : QStringLiteral(" campaigns"))
            + QStringLiteral(" on file (") + parts.join(QStringLiteral(", "))
            + QStringLiteral(") \u2014 but none of them ran this window.");
    return lines;
}

QList<Advisory> recommendations(const SynthesisInput& input)
{
    QList<PlatformRollup> candidates;
    for (const PlatformRollup& rollup : liveRollups(input)) {
        if (rollup.spend > 0)
            candidates << rollup;
    }
    QList<Advisory> advice;
    if (candidates.size() < 2)
        return advice;
    QList<PlatformRollup> byCtr = candidates;
    std::stable_sort(byCtr.begin(), byCtr.end(),
        [](const PlatformRollup& a, const PlatformRollup& b) { return rollupCtr(a) > rollupCtr(b); });
    const PlatformRollup& best = byCtr.first();
    const PlatformRollup& worst = byCtr.last();
    if (rollupCtr(best) > 0 && rollupCtr(worst) < rollupCtr(best) / 2 && worst.spend > 100) {
        const QString b = ads_platform::label(best.platform);
        const QString w = ads_platform::label(worst.platform);
        advice << Advisory { QStringLiteral("This week"),
            QStringLiteral("Shift some ") + w + QStringLiteral(" budget to ") + b + QStringLiteral(" \u2014 ")
                + b + QStringLiteral("'s CTR is more than double ") + w + QStringLiteral("'s right now."),
            Tone::warning };
    }
    for (const PlatformRollup& rollup : candidates) {
        if (rollup.spend < 100) {
            advice << Advisory { QStringLiteral("Soon"),
                ads_platform::label(rollup.platform)
                    + QStringLiteral(
                        " spend is small \u2014 either grow it or pause it so it stops muddying the "
                        "signal."),
                Tone::info };
        }
    }
    return advice;
}

QList<MenuItem> menuItems(const AdCampaignMetrics& campaign)
{
    const bool active
        = campaign.status && campaign_status::bucket(*campaign.status) == CampaignStatusBucket::active;
    const bool locked = campaign.accountLocked.value_or(false);
    return {
        { AdsAction::edit, QStringLiteral("Edit in Ads Manager"), KitIcon::externalLink, true, false },
        { AdsAction::pause, QStringLiteral("Pause"), KitIcon::pause, active && !locked, false },
        { AdsAction::resume, QStringLiteral("Resume"), KitIcon::play, !active && !locked, false },
        { AdsAction::adjustBudget, QStringLiteral("Adjust budget"), KitIcon::wallet, !locked, false },
        { AdsAction::changeSchedule, QStringLiteral("Change schedule"), KitIcon::calendar, !locked, false },
        { AdsAction::setDayparting, QStringLiteral("Time-of-day windows"), KitIcon::clock, !locked, false },
        { AdsAction::remove, QStringLiteral("Delete"), KitIcon::trash2, !locked, true },
    };
}

std::optional<QUrl> externalEditUrl(const AdCampaignMetrics& campaign)
{
    const QString& key = campaign.platform;
    if (key == QLatin1String("meta") || key == QLatin1String("google")) {
        const bool meta = key == QLatin1String("meta");
        QUrl url(meta ? QStringLiteral("https://adsmanager.facebook.com/adsmanager/manage/campaigns/edit")
                      : QStringLiteral("https://ads.google.com/aw/campaigns"));
        QUrlQuery query;
        query.addQueryItem(meta ? QStringLiteral("campaign_ids") : QStringLiteral("campaignId"),
            QString::fromLatin1(QUrl::toPercentEncoding(campaign.id)));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return url;
    }
    if (key == QLatin1String("linkedin")) {
        // Both ids are one encoded segment each; a missing account leaves
        // the segment empty ("accounts//campaigns").
        const QString path = QStringLiteral("/campaignmanager/accounts/")
            + url_utils::pathSegment(campaign.adAccountId.value_or(QString())) + QStringLiteral("/campaigns/")
            + url_utils::pathSegment(campaign.id) + QStringLiteral("/edit");
        QUrl url(QStringLiteral("https://www.linkedin.com"));
        url.setPath(path, QUrl::StrictMode);
        return url;
    }
    return std::nullopt;
}

QString deleteBody(const AdCampaignMetrics& campaign)
{
    const QString subject = campaign.name.isEmpty() ? QStringLiteral("this campaign")
                                                    : QLatin1Char('"') + campaign.name + QLatin1Char('"');
    return QStringLiteral("I'll archive ") + subject + QStringLiteral(" on ") + campaign.platform
        + QStringLiteral(". The platforms don't allow hard deletion, so the campaign stays in their records "
                         "\u2014 but it stops running and falls out of your list.");
}

QString missingAccountText(AdsAction action)
{
    const QString tail = QStringLiteral(" \u2014 the ad account context didn't come through.");
    switch (action) {
    case AdsAction::pause:
        return QStringLiteral("I can't pause this") + tail;
    case AdsAction::resume:
        return QStringLiteral("I can't resume this") + tail;
    case AdsAction::adjustBudget:
        return QStringLiteral("I can't update the budget") + tail;
    case AdsAction::changeSchedule:
        return QStringLiteral("I can't change the schedule") + tail;
    case AdsAction::setDayparting:
        return QStringLiteral("I can't set the dayparting") + tail;
    case AdsAction::remove:
        return QStringLiteral("I can't delete this") + tail;
    case AdsAction::edit:
        break;
    }
    return {};
}

QString successText(AdsAction action, const QString& platformKey)
{
    switch (action) {
    case AdsAction::pause:
        return QStringLiteral("Paused on ") + platformKey + QLatin1Char('.');
    case AdsAction::resume:
        return QStringLiteral("Live again on ") + platformKey + QLatin1Char('.');
    case AdsAction::remove:
        return QStringLiteral("Deleted. The platform keeps a soft-archive copy.");
    default:
        break;
    }
    return {};
}

QString fallbackFailureText(AdsAction action)
{
    switch (action) {
    case AdsAction::pause:
        return QStringLiteral("Couldn't pause this campaign. Try again in a moment.");
    case AdsAction::resume:
        return QStringLiteral("Couldn't resume this campaign. Try again in a moment.");
    case AdsAction::remove:
        return QStringLiteral("Couldn't delete this campaign. Try again in a moment.");
    default:
        break;
    }
    return {};
}

} // namespace ads_text
