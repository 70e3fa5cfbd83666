#include "data/onboarding_lab/lab_clock.h"

namespace onboarding_lab {

QDateTime utcNow(const UtcClock& clock)
{
    return (clock ? clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

QString isoOf(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString isoNow(const UtcClock& clock)
{
    return isoOf(utcNow(clock));
}

QString isoDateDaysFromNow(int days, const UtcClock& clock)
{
    return isoOf(utcNow(clock).addSecs(qint64(days) * 24 * 3600));
}

} // namespace onboarding_lab
