#pragma once

#include "base/json.h"
#include "base/tone.h"
#include "data/insights/ads_records.h"
#include "features/ads/ads_store.h"
#include "ui/kit/elegant_table_sort.h"
#include "ui/kit/kit_icons.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The texts, formats and rules of the ads pages, one copy each: the pages
// and their view models only place what these functions give.
namespace ads_text {

// A count: "0", "999", "1.0K", "1000.0K", "1.5M" (a negative count unchanged).
QString compact(qint64 count);
// A fraction as percent: "0%" for exactly 0, else two decimals ("1.23%").
QString percent(double fraction);
// The tone of a click-through rate given in percent: success from 2.5,
// neutral above 0.5, warning for 0.5 and below.
Tone ctrTone(double ctrPercent);
// The tone of a status bucket: running success, in review warning,
// rejected critical, any other neutral.
Tone statusTone(CampaignStatus status);
// A campaign that reached nobody, spent nothing and is neither running nor
// in review: its figures read "—".
bool isDormant(const AdCampaignMetrics& campaign);
// "Mar 4, 2025" of an ISO-8601 date or date-time (one with a zone is shown
// by its UTC date, one without is local); none for none, "" or any other text.
std::optional<QString> formatCreated(const std::optional<QString>& timestamp);
// The label of a platform key; a key naming no platform reads "Meta".
QString platformLabel(const QString& key);
// The platform of a key; a key naming no platform is Meta.
AdsPlatform platformOf(const QString& key);
// What a locked ad account's chip says without a reason from the server.
QString defaultLockReason(const QString& platformKey);
// The locked chip's tooltip: the server's reason, else the default one.
QString lockReason(const AdCampaignMetrics& campaign);
// The ad account's name, else its id, else none.
std::optional<QString> accountText(const AdCampaignMetrics& campaign);

// The platform filter: its pill, the section caption and the empty card.
QString filterLabel(const QList<AdsPlatform>& selected);
QString sectionCaption(const QList<AdsPlatform>& selected);
QString emptyCampaignsText(const QList<AdsPlatform>& selected);
// The campaigns of the selected platforms in their order; all for none.
QList<AdCampaignMetrics> filtered(
    const QList<AdCampaignMetrics>& campaigns, const QList<AdsPlatform>& selected);

// The campaigns table's columns, in order; `actions` only for managers.
enum class AdsColumn { campaign, account, platform, created, impressions, spend, ctr, actions };
QList<AdsColumn> columns(bool canManage);
QString columnHeader(AdsColumn column);
// The sort key of a column (none for the actions column).
std::optional<QVariant> sortKey(const AdCampaignMetrics& campaign, AdsColumn column);
// The campaigns in display order: as given without a sort, else stably by
// the sorted column's key.
QList<AdCampaignMetrics> sortedRows(const QList<AdCampaignMetrics>& campaigns,
    const QList<AdsColumn>& columns, const std::optional<ElegantTableSort>& sort);
// "Spring promo, Acme Ads, meta, 12500 impressions".
QString rowLabel(const AdCampaignMetrics& campaign);
// "/ads/{platform}/{id}", each one encoded path segment.
QString detailLocation(const QString& platform, const QString& campaignId);

// The assistant's view of the page's campaigns.
Json snapshotItem(const AdCampaignMetrics& campaign);
QString snapshotSummary(const QList<AdCampaignMetrics>& campaigns);
inline const QString emptySnapshotSummary = QStringLiteral("No campaigns in this window.");

// The synthesis: what the figures of the window say and what to change.
struct SynthesisInput {
    double totalSpend = 0.0;
    qint64 totalImpressions = 0;
    qint64 totalClicks = 0;
    QList<AdCampaignMetrics> campaigns;
    QList<PlatformRollup> rollups; // of the loaded platforms that have one

    static SynthesisInput of(const AdsStore& model);
};
struct Advisory {
    QString title;
    QString body;
    Tone tone = Tone::info;
    bool operator==(const Advisory&) const = default;
};
QStringList observations(const SynthesisInput& input);
QList<Advisory> recommendations(const SynthesisInput& input);

// The campaign actions menu.
enum class AdsAction { edit, pause, resume, adjustBudget, changeSchedule, setDayparting, remove };
struct MenuItem {
    AdsAction action = AdsAction::edit;
    QString label;
    KitIcon icon = KitIcon::none;
    bool enabled = true;
    bool destructive = false;
};
QList<MenuItem> menuItems(const AdCampaignMetrics& campaign);
// The platform's own editor for the campaign; none for a platform without one.
std::optional<QUrl> externalEditUrl(const AdCampaignMetrics& campaign);
// The delete confirmation's body.
QString deleteBody(const AdCampaignMetrics& campaign);
// The error toast of an action refused for a missing ad account.
QString missingAccountText(AdsAction action);
// The toast of a finished pause, resume or delete.
QString successText(AdsAction action, const QString& platformKey);
QString fallbackFailureText(AdsAction action);

} // namespace ads_text
