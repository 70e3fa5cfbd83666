#include "data/core/format_utils.h"

#include <cmath>

namespace format_utils {

namespace {

// The age text of `elapsedMs` milliseconds; whole units truncated toward
// zero (milliseconds are the finest QDateTime keeps, and truncating whole
// units from them gives the figures microseconds would).
QString ageText(qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days < 30)
        return QString::number(days) + QStringLiteral("d ago");
    if (days < 365)
        return QString::number(days / 30) + QStringLiteral("mo ago");
    return QString::number(days / 365) + QStringLiteral("y ago");
}

} // namespace

QString formatRelativeTime(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return QStringLiteral("Never");
    // Measured on the epoch clock: the same span as local time minus the
    // given time, without converting the current time to the local zone.
    return ageText(QDateTime::currentMSecsSinceEpoch() - time->toMSecsSinceEpoch());
}

QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time || !time->isValid())
        return QStringLiteral("Never");
    return ageText(time->msecsTo(now));
}

std::optional<QString> agoWithinAWeek(qint64 seconds)
{
    if (seconds < 60 || seconds >= 7 * 86400)
        return std::nullopt;
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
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
