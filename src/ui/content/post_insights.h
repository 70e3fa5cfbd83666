#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <utility>

// Reading a social post's performance figures: every platform names them
// its own way; these turn them into one list of labelled whole numbers.
namespace post_insights {

using Figures = QList<std::pair<QString, qint64>>;

// The label of a metric key: the known names ("post_media_view" is
// "Views"), else the key with its platform prefixes and suffixes rewritten
// and its words capitalised ("post_impressions_organic_unique" is
// "Impressions Organic (Unique)").
QString metricLabel(const QString& key);

// The figures of an insights reply (or of the metrics that came with a
// post) in their order. `platform` is compared upper-cased: Facebook reads
// its "data" list, Instagram the flat object under "insights", LinkedIn,
// Twitter and YouTube the flat object itself, any other platform nothing.
// A label met twice keeps its first place and its last value. A flat
// object keeps the members above 0, cut to whole numbers; Facebook sums a
// value that is an object, turns the average watch time from milliseconds
// into seconds and leaves out figures below 1.
Figures parse(const QString& platform, const Json& insights);

} // namespace post_insights
