#include "data/core/format_utils.h"

#include <cmath>

namespace format_utils {

QString formatRelativeTime(const std::optional<QDateTime>& time)
{
    return formatRelativeTime(time, QDateTime::currentDateTime());
}

QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time || !time->isValid())
        return QStringLiteral("Never");
    // Milliseconds are the finest QDateTime keeps; truncating whole units from
    // them gives the same figures as microseconds would.
    const qint64 elapsedMs = time->msecsTo(now);
    const qint64 seconds = elapsedMs / 1000;
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(seconds);
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    const qint64 days = hours / 24;
    if (days < 30)
        return QStringLiteral("%1d ago").arg(days);
    if (days < 365)
        return QStringLiteral("%1mo ago").arg(days / 30);
    return QStringLiteral("%1y ago").arg(days / 365);
}

namespace {

// n / unit with exactly one decimal, ties rounded up, in integer arithmetic
// so 1,250 reads 1.3 and not whatever a binary fraction of 1.25 rounds to.
// The remainder is rounded apart from the whole units so no n overflows.
QString oneDecimal(qint64 n, qint64 unit, QChar suffix)
{
    const qint64 tenths = n / unit * 10 + (n % unit * 10 + unit / 2) / unit;
    return QStringLiteral("%1.%2%3").arg(tenths / 10).arg(tenths % 10).arg(suffix);
}

} // namespace

QString formatCount(qint64 n)
{
    if (n >= 1'000'000)
        return oneDecimal(n, 1'000'000, QLatin1Char('M'));
    if (n >= 1'000)
        return oneDecimal(n, 1'000, QLatin1Char('K'));
    return QString::number(n);
}

} // namespace format_utils
