#include "data/artifacts/media_clock.h"

#include <algorithm>

QString mediaClockText(qint64 seconds, ClockMinutes minutes)
{
    seconds = std::max<qint64>(0, seconds);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (minutes == ClockMinutes::twoDigitsWithHours && seconds >= 3600)
        return QString::number(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':')
            + two(seconds % 60);
    const QString wholeMinutes
        = minutes == ClockMinutes::asNeeded ? QString::number(seconds / 60) : two(seconds / 60);
    return wholeMinutes + QLatin1Char(':') + two(seconds % 60);
}
