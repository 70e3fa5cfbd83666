#include "data/direct_messages/message_times.h"

#include "base/relative_time.h"

namespace message_times {

namespace {

const char* const shortMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

} // namespace

QString inboxAge(const QDateTime& time, const QDateTime& now)
{
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (const std::optional<QString> ago = agoWithinAWeek(seconds))
        return *ago;
    const QDate date = time.date();
    return QStringLiteral("%1 %2")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(shortMonths[qBound(1, date.month(), 12) - 1]));
}

QString mailAge(const QDateTime& time, const QDateTime& now)
{
    return formatRelativeTime(time, now, RelativeTimeStyle::bare);
}

} // namespace message_times
