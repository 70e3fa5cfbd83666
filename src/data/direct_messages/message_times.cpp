#include "data/direct_messages/message_times.h"

namespace message_times {

namespace {

const char* const shortMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

} // namespace

QString inboxAge(const QDateTime& time, const QDateTime& now)
{
    const qint64 seconds = time.secsTo(now);
    const qint64 minutes = seconds / 60;
    const qint64 hours = seconds / 3600;
    const qint64 days = seconds / 86400;
    if (minutes < 1)
        return QStringLiteral("Just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    if (days < 7)
        return QString::number(days) + QStringLiteral("d ago");
    const QDate date = time.date();
    return QStringLiteral("%1 %2")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(shortMonths[qBound(1, date.month(), 12) - 1]));
}

QString mailAge(const QDateTime& time, const QDateTime& now)
{
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QLatin1Char('m');
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QLatin1Char('h');
    const qint64 days = seconds / 86400;
    if (days < 7)
        return QString::number(days) + QLatin1Char('d');
    return QString::number(days / 7) + QLatin1Char('w');
}

} // namespace message_times
