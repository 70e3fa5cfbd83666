#pragma once

#include "data/onboarding/walker_client.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The completion page's texts as pure functions.
namespace completion_wording {

// "7:30 AM", "12:05 PM" (no leading zero on the hour).
QString timeText(const QTime& time);
// The first briefing's wording relative to `now`, by calendar days of
// `zone` (none: the computer's): "today at ...", "tomorrow at ..." (the next
// calendar day, whatever its length), "<Weekday> at ..." within the coming
// week, "<Weekday>, <day> <Month> at ..." further out, the time that zone's.
// None when `iso` does not parse or names a time before `now`.
std::optional<QString> briefingWording(
    const QString& iso, const QDateTime& now, const std::optional<QTimeZone>& zone = std::nullopt);
// The hero's line, by the first rule that applies. The first report's time
// is the leader's zone's, said with the zone's name as the plan pages say it
// ("..., India (IST) time"); without a zone in the reply, the computer's,
// named by its id.
QString heroLine(const std::optional<WalkerCompletion>& completion, const QDateTime& now);
// content-calendar -> Content Calendar, social_media -> Social Media.
QString humanModule(const QString& moduleId);

struct SummaryRow {
    QString label;
    QString value;
    QString caption;
};
QList<SummaryRow> summaryRows(const std::optional<WalkerCompletion>& completion);

} // namespace completion_wording
