#include "data/business/business_wording.h"

#include "base/json.h"
#include "base/month_names.h"
#include "data/core/currency_symbols.h"

#include <cmath>

namespace business {

namespace {

QString plural(qint64 n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

qint64 wholeDays(const QDateTime& from, const QDateTime& to)
{
    constexpr qint64 day = 24LL * 60 * 60 * 1000;
    return from.msecsTo(to) / day; // integer division truncates toward zero
}

QString dayLabel(const QDate& date)
{
    return QString::number(date.day()) + QLatin1Char(' ') + month_names::shortName(date.month());
}

QString dayLabel(const QString& isoText)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(isoText.trimmed());
    if (!parsed || !parsed->isValid())
        return isoText;
    return dayLabel(parsed->date());
}

QString dueDayLabel(const QDateTime& due, const QDate& today)
{
    const QDate day = due.date();
    switch (today.daysTo(day)) {
    case 0:
        return QStringLiteral("today");
    case 1:
        return QStringLiteral("tomorrow");
    case -1:
        return QStringLiteral("yesterday");
    default:
        return dayLabel(day);
    }
}

QString ageLabel(const QDateTime& at, const QDateTime& now)
{
    const qint64 days = wholeDays(at, now);
    if (days <= 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 30)
        return QString::number(days) + QStringLiteral(" days ago");
    const qint64 months = days / 30;
    return months == 1 ? QStringLiteral("a month ago") : plural(months, "month ago", "months ago");
}

QString groupDigits(quint64 value, const QString& currencyCode)
{
    const QString digits = QString::number(value);
    if (digits.size() <= 3)
        return digits;
    QStringList groups { digits.right(3) };
    const int groupSize = currencyCode.toUpper() == QLatin1String("INR") ? 2 : 3;
    for (qsizetype end = digits.size() - 3; end > 0; end -= groupSize) {
        const qsizetype start = std::max<qsizetype>(0, end - groupSize);
        groups.prepend(digits.mid(start, end - start));
    }
    return groups.join(QLatin1Char(','));
}

QString moneyLabel(std::optional<double> value, const QString& currencyCode)
{
    if (!value || std::isnan(*value))
        return QStringLiteral("\u2014");
    const double rounded = std::round(*value); // halves away from zero
    const double magnitude = std::min(std::fabs(rounded), 9.0e18);
    const QString sign = *value < 0 ? QStringLiteral("\u2212") : QString();
    return sign + currencySymbol(currencyCode) + groupDigits(static_cast<quint64>(magnitude), currencyCode);
}

} // namespace business
