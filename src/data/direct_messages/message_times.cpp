#include "data/direct_messages/message_times.h"

#include "base/month_names.h"
#include "base/relative_time.h"

namespace message_times {

QString inboxAge(const QDateTime& time, const QDateTime& now)
{
    const QDate date = time.date();
    return formatRecentOrDate(time, now,
        QStringLiteral("%1 %2")
            .arg(date.day(), 2, 10, QLatin1Char('0'))
            .arg(month_names::shortName(qBound(1, date.month(), 12))));
}

QString mailAge(const QDateTime& time, const QDateTime& now)
{
    return formatRelativeTime(time, now, RelativeTimeStyle::bare);
}

} // namespace message_times
