#pragma once

#include "base/json.h"
#include "ui/kit/elegant_surface.h"

#include <QString>
#include <QStringList>

#include <optional>

// The words the plan-review beats share: how much a rule matters, the names
// of sources, rows and cadences in one line, the locked-in dates, and the
// small joining and counting helpers behind them.
namespace plan_wording {

// "Critical", "Important", else "Routine"; `matters` is read in lower case.
QString importanceLabel(const QString& matters);
// critical, warning, else neutral, by the same reading.
ElegantTone importanceTone(const QString& matters);

// A source id as a person reads it ("twitter" is "X", "meta-ads" is "Ads");
// an id missing from the table with its first letter upper-cased.
QString sourceName(const QString& id);

// The text with its first character upper-cased.
QString capitaliseFirst(const QString& text);
// "A", "A and B", "A, B and C".
QString joinAnd(const QStringList& parts);
// "1 thing", "2 things": the count and the singular, or the plural form
// (the singular with "s" unless given).
QString counted(qint64 count, const QString& singular, const QString& pluralForm = {});

// A whole number of minutes from a JSON value (an integer, or a number with
// nothing after the point); none for anything else.
std::optional<qint64> wholeNumber(const Json& value);

// "weekly", "every 2 weeks", "daily", "every 3 days", "every hour",
// "every 2 hours", "every 90 minutes"; empty for no whole number above 0.
QString cadencePhrase(const Json& minutes);

// One row of a plan as a single line, for both sides of a rewrite:
// label and value, else identifier, condition or text; the importance in
// brackets, the sources, the actions and how often it is checked.
QString rowLine(const Json& row);

// "5 Mar": the local day of the month and the English month; none when the
// text is no date and time.
std::optional<QString> dayMonth(const QString& isoText);

} // namespace plan_wording
