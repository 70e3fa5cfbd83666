#pragma once

#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QDateTime>
#include <QString>

class QWidget;

// The text rules shared by the kit's list rows.
namespace ListItemFormat {

// "Just now" (under a minute, also for a time in the future), "5m ago",
// "3h ago", "2d ago", else the day and short month ("05 Mar"; no year).
QString relativeTime(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());

// The icon of a notification type (compared upper-cased; unknown or none:
// the bell).
KitIcon notificationIcon(const QString& type);

// "Critical" (score ≥ 9), "Important" (≥ 7), else "Routine".
QString importanceLabel(double score);
QColor importanceColour(double score, const QWidget* context);
// The score to one decimal, half away from zero, a whole number without
// decimals, then "/10" ("8/10", "7.5/10").
QString scoreText(double score);

// "author | date" when there is an author, else the date.
QString authorAndDate(const QString& author, const QString& date);

} // namespace ListItemFormat
