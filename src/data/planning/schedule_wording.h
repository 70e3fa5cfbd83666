#pragma once

#include <QString>

#include <optional>

// Schedules in words, for check-ins, input streams and strategies: one set
// of tables (interval units, weekdays, well-known cron texts) behind every
// wording.
namespace schedule_wording {

// An interval or a cron text: the interval when it is above 0 ("Every 90
// minutes", "Every hour", "Every 2 days"), else the cron wording ("Every day
// at 9:00 AM", "Weekdays at 9:00 AM", "Every Sunday at 6:30 PM"), else "On a
// custom schedule".
QString cadenceLabel(const std::optional<QString>& cron, std::optional<qint64> intervalMinutes);

// The cadence of a polled source: "Check every 90 min", "Check every hour",
// "Check every 2 days"; "Check on a cadence" without one.
QString pollCadence(std::optional<qint64> minutes);

// A check-in's cron text as its ready-made phrase ("Monday mornings",
// "First of the month"), "Every morning" for any daily schedule, else
// "Custom schedule".
QString cronToLabel(const QString& cron);
// The trimmed cron text when its label is "Custom schedule", else empty.
QString cronTooltip(const QString& cron);

// "6:30 PM" for hour 18, minute 30; "12:05 AM" for 0, 5.
QString clockTime(int hour, int minute);

} // namespace schedule_wording
