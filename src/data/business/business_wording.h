#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The day labels, ages and money of the business pages, in one place. Each
// function takes the current time (or today) from its caller, which gets it
// from an injected clock.
namespace business {

// The current time; the pages hold one and tests give a fixed one.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// Whole 24-hour periods from `from` to `to`, truncated toward zero.
qint64 wholeDays(const QDateTime& from, const QDateTime& to);

// "7 Mar" for an ISO-8601 date or date-time ("2025-03-07"); a date-time with
// a zone designator is labelled by its UTC day. A text that is no date is
// given back unchanged.
QString dayLabel(const QString& isoText);
// "7 Mar" for a calendar date (English month abbreviations).
QString dayLabel(const QDate& date);

// A due date relative to `today`: "today", "tomorrow", "yesterday", else its
// day label. Counted in calendar days, so a daylight-saving change between
// the two never moves a day.
QString dueDayLabel(const QDateTime& due, const QDate& today);

// The age of a past note or touch: "today" (also for a time after `now`),
// "yesterday", "N days ago" up to 29 days, then "a month ago" or
// "N months ago" (whole 30-day months).
QString ageLabel(const QDateTime& at, const QDateTime& now);

// Digit groups of a whole number of zero or more: the Indian way (last three,
// then twos: 1,00,000) for INR in any letter case, else threes (1,234,567).
QString groupDigits(quint64 value, const QString& currencyCode);
// "−₹12,34,568": the sign (U+2212) when the value is below 0, the currency's
// symbol, the rounded magnitude grouped; nothing gives "—".
QString moneyLabel(std::optional<double> value, const QString& currencyCode);

} // namespace business
