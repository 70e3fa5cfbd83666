#pragma once

#include "data/core/tracked_event.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <utility>

// Day comparisons of the calendar components.
namespace CalendarUtils {

// Same year, month and day; times of day and time zones are not compared.
bool isSameDay(const QDateTime& a, const QDateTime& b);
bool isSameDay(const QDate& a, const QDate& b);
// Religious and patriotic events recur every year: for them month and day
// must agree; for every other type year, month and day.
bool isSameDayForEventType(const QDateTime& eventDate, const QDate& day, EventType type);
// "2025-03-07": the year without leading zeros, two-digit month and day.
QString dateKey(const QDate& day);

} // namespace CalendarUtils

// Colours and labels shown for an event type.
namespace EventTypeUtils {

QColor getCalendarIndicatorColor(EventType type);
// Top-left and bottom-right colours of the type's icon tile.
std::pair<QColor, QColor> getEventTypeGradient(EventType type);
// "Content Post"
QString label(EventType type);
// "assets/icons/content_post.svg"
QString iconAsset(EventType type);

} // namespace EventTypeUtils
