#pragma once

#include <QString>

// How a media clock writes its minutes.
enum class ClockMinutes {
    asNeeded, // "0:07", "1:05", "75:00"
    twoDigits, // "00:07", "01:05", "75:00"
    twoDigitsWithHours, // "01:05"; from an hour on, hours first: "1:02:05"
};

// Whole `seconds` (none below zero) as a media clock: the minutes as
// `minutes` says, ":" and two-digit seconds. The players, the editors and
// the edit summaries all write their times through it; the caller decides
// whether milliseconds are rounded or cut to seconds.
QString mediaClockText(qint64 seconds, ClockMinutes minutes);
