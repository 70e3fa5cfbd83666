#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How old an item is, in the short texts lists and tiles show. Callers all
// over the application rely on the exact wording and thresholds, so they
// live here once, below every layer that shows them.
namespace format_utils {

// How long ago `time` was: "Never" without a time, then "42s ago", "5m ago",
// "3h ago", "12d ago", "2mo ago" (30-day months) and "1y ago" (365-day years).
// Units are whole and truncated toward zero; a time in the future gives a
// negative number of seconds.
QString formatRelativeTime(const std::optional<QDateTime>& time);
// The same, measured from `now` rather than the current local time.
QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now);

// The wordings of an age, one per kind of page; each page keeps to its own
// (the steps of each are in the table in relative_time.cpp). Units are whole
// and truncated toward zero; months count 30 days and years 365.
enum class RelativeTimeStyle {
    // "Never" without a time, "42s ago", "5m ago", "3h ago", "12d ago",
    // "2mo ago", "1y ago"; a future time gives negative seconds ("-5s ago").
    compact,
    // "Just now" (under a minute, also ahead), "5m ago", "3h ago", "12d ago".
    recent,
    // The same with "just now".
    recentLowercase,
    // The same with "now".
    recentNow,
    // "now" (under a minute, also ahead), "5m", "3h", "6d", then "2w".
    bare,
    // "just now" (also ahead), "5m ago", "3h ago", "6d ago", "2w ago", from
    // 35 days "1mo ago".
    weeks,
    // "just now" (also ahead), "1 minute ago", "5 hours ago", "2 days ago",
    // "3 weeks ago" up to 30 days, "1 month ago", "2 years ago".
    words,
    // "just now" under 30 seconds (also ahead), "45 seconds ago",
    // "1 minute ago", "5 hours ago", then "12 days ago".
    wordsWithSeconds,
    // "just now", "5m ago", "3h ago", "2d ago", "1mo ago"; a time ahead (or
    // under a second past) "now", "in 5m", "in 3h", "in 2d", "in 1mo".
    twoWay,
    // "42s ago", "5m ago", then "30h ago"; a time ahead reads "0s ago".
    elapsed,
};

// The age of `time` at `now` in `style`. A missing time reads "Never" in the
// compact style and as no age at all ("just now", "now", "0s ago") in the
// others.
QString formatRelativeTime(const QDateTime& time, const QDateTime& now, RelativeTimeStyle style);

// The age of a recent item: "5m ago", "3h ago", "6d ago" for an age of a
// minute up to a week (whole units, truncated); none under a minute or from
// a week on, where each caller has its own words ("just now", a date).
std::optional<QString> agoWithinAWeek(qint64 seconds);

// The age of a recent item in `style` ("Just now", "5m ago", "3h ago",
// "6d ago" in the recent style) while it is under a week old (or ahead), and
// from a week on `date`, the caller's own writing of the day.
QString formatRecentOrDate(const QDateTime& time, const QDateTime& now, const QString& date,
    RelativeTimeStyle style = RelativeTimeStyle::recent);

} // namespace format_utils

using format_utils::agoWithinAWeek;
using format_utils::formatRecentOrDate;
using format_utils::formatRelativeTime;
using format_utils::RelativeTimeStyle;
