#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Short texts for numbers and times in lists and tiles. Callers all over the
// application rely on the exact wording and thresholds, so they live here once.
namespace format_utils {

// How long ago `time` was: "Never" without a time, then "42s ago", "5m ago",
// "3h ago", "12d ago", "2mo ago" (30-day months) and "1y ago" (365-day years).
// Units are whole and truncated toward zero; a time in the future gives a
// negative number of seconds.
QString formatRelativeTime(const std::optional<QDateTime>& time);
// The same, measured from `now` rather than the current local time.
QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now);

// The age of a recent item: "5m ago", "3h ago", "6d ago" for an age of a
// minute up to a week (whole units, truncated); none under a minute or from
// a week on, where each caller has its own words ("just now", a date).
std::optional<QString> agoWithinAWeek(qint64 seconds);

// A compact count: "950", "1.3K", "2.0M". One decimal, ties rounded up; a
// quotient that rounds up to 1000.0 stays in its unit (999,999 gives
// "1000.0K").
QString formatCount(qint64 n);

} // namespace format_utils

using format_utils::agoWithinAWeek;
using format_utils::formatCount;
using format_utils::formatRelativeTime;
