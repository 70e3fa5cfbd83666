#pragma once

#include "data/insights/ads_records.h"
#include "features/ads/ads_store.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The texts and rules of the campaign page: its description and figures,
// the audiences and ads sections and the daily trend.
namespace ads_detail {

// What the figures (or their absence) mean, for a platform label.
QString describe(const AdCampaignMetrics& campaign, const QString& platformLabel);

struct Tile {
    QString label;
    QString value;
    bool operator==(const Tile&) const = default;
};
// Impressions, clicks, CTR, spend, CPC, CPM, then conversions and reach when present.
QList<Tile> tiles(const AdMetrics& metrics);
// The objective as friendly text: "_" becomes a blank, all lower case.
QString friendly(const QString& word);
// The page title: the name, or "Campaign".
QString title(const AdCampaignMetrics& campaign);

// Audiences and ads.
QString adSetName(const AdSet& adSet); // "(untitled audience)" when empty
QString adName(const Ad& ad); // "(untitled ad)" when empty
// "$40/day", "$1.2K total", or none.
std::optional<QString> budgetLabel(const AdSet& adSet);
// "One account didn't respond", "3 accounts didn't respond".
QString errorHeading(int lines);
QString noAdSetsText(AdsPlatform platform);
inline const QString noAdsText = QStringLiteral("No ads under this audience yet.");
QString linkedInNote();

// The daily trend of one platform: the dates ascending, the impressions
// summed per date over every ad account.
struct TrendSeries {
    QStringList dates;
    QList<qint64> totals;
};
TrendSeries trendSeries(const QList<AdDailyMetric>& daily, AdsPlatform platform);
// The value axis: top of the axis and the grid interval.
struct TrendAxis {
    double maxY = 1;
    double interval = 1;
};
TrendAxis trendAxis(const QList<qint64>& totals);
// Every how many positions a bottom label is drawn: max(1, ceil(n / 5)).
int bottomLabelStep(int count);
// "03/07" for "2025-03-07"; a text without three parts as it is; "" outside.
QString bottomLabel(const QStringList& dates, int index);
QString trendCaption(const QString& platformLabel);
QString trendFootnote(const QString& platformLabel);
QString trendEmptyText(bool loading);

} // namespace ads_detail
