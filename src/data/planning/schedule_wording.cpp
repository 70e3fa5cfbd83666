#include "data/planning/schedule_wording.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace {

struct UnitWords {
    qint64 minutes;
    const char* one; // the wording of a count of 1; nullptr: the count is written
    const char* many;
};

struct IntervalStyle {
    const char* prefix;
    std::array<UnitWords, 3> units; // largest first; the last has 1 minute
};

constexpr IntervalStyle kIntervalStyle { "Every ",
    { { { 1440, "day", "days" }, { 60, "hour", "hours" }, { 1, "minute", "minutes" } } } };
constexpr IntervalStyle kPollStyle { "Check every ",
    { { { 1440, "day", "days" }, { 60, "hour", "hours" }, { 1, nullptr, "min" } } } };

QString intervalWords(const IntervalStyle& style, qint64 minutes)
{
    for (const UnitWords& unit : style.units) {
        if (minutes % unit.minutes != 0)
            continue;
        const qint64 count = minutes / unit.minutes;
        if (count == 1 && unit.one)
            return QLatin1String(style.prefix) + QLatin1String(unit.one);
        return QLatin1String(style.prefix) + QString::number(count) + QLatin1Char(' ')
            + QLatin1String(unit.many);
    }
    return {};
}

struct WeekdayWords {
    const char* digit;
    const char* alternateDigit;
    const char* shortName;
    const char* name;
};

constexpr std::array<WeekdayWords, 7> kWeekdays { {
    { "0", "7", "SUN", "Sunday" },
    { "1", nullptr, "MON", "Monday" },
    { "2", nullptr, "TUE", "Tuesday" },
    { "3", nullptr, "WED", "Wednesday" },
    { "4", nullptr, "THU", "Thursday" },
    { "5", nullptr, "FRI", "Friday" },
    { "6", nullptr, "SAT", "Saturday" },
} };

std::optional<QString> weekdayName(const QString& field)
{
    const QString upper = field.toUpper();
    for (const WeekdayWords& day : kWeekdays) {
        if (upper == QLatin1String(day.digit)
            || (day.alternateDigit && upper == QLatin1String(day.alternateDigit)))
            return QString::fromLatin1(day.name);
    }
    for (const WeekdayWords& day : kWeekdays) {
        if (upper == QLatin1String(day.shortName))
            return QString::fromLatin1(day.name);
    }
    return std::nullopt;
}

struct CronPhrase {
    const char* cron;
    const char* label;
};

// Check-in schedules with a ready-made phrase, matched on the trimmed text.
constexpr std::array<CronPhrase, 15> kCronPhrases { {
    { "0 8 * * 1", "Monday mornings" },
    { "0 8 * * 2", "Tuesday mornings" },
    { "0 8 * * 3", "Wednesday mornings" },
    { "0 8 * * 4", "Thursday mornings" },
    { "0 8 * * 5", "Friday mornings" },
    { "0 8 * * 6", "Saturday mornings" },
    { "0 8 * * 0", "Sunday mornings" },
    { "0 9 * * 1", "Monday mornings" },
    { "0 8 * * *", "Every morning" },
    { "0 9 * * *", "Every morning" },
    { "0 7 * * *", "Every morning" },
    { "0 9 1 * *", "First of the month" },
    { "0 8 1 * *", "First of the month" },
    { "0 9 15 * *", "Mid-month" },
    { "0 8 15 * *", "Mid-month" },
} };

const QLatin1String kCustomCheckin("Custom schedule");
const QLatin1String kCustomCadence("On a custom schedule");

QStringList cronFields(const QString& trimmed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return trimmed.split(blanks, Qt::SkipEmptyParts);
}

bool anyValue(const QString& field)
{
    return field == QLatin1String("*") || field == QLatin1String("?");
}

std::optional<QString> cronWords(const QString& trimmed)
{
    const QStringList f = cronFields(trimmed);
    if (f.size() != 5)
        return std::nullopt;
    bool minuteOk = false;
    bool hourOk = false;
    const int minute = f[0].toInt(&minuteOk);
    const int hour = f[1].toInt(&hourOk);
    if (!minuteOk || !hourOk || f[3] != QLatin1String("*"))
        return std::nullopt;
    const QString time = schedule_wording::clockTime(hour, minute);
    if (!anyValue(f[2]))
        return std::nullopt;
    if (anyValue(f[4]))
        return QStringLiteral("Every day at ") + time;
    const QString dow = f[4].toUpper();
    if (dow == QLatin1String("1-5") || dow == QLatin1String("MON-FRI"))
        return QStringLiteral("Weekdays at ") + time;
    if (const std::optional<QString> day = weekdayName(f[4]))
        return QStringLiteral("Every ") + *day + QStringLiteral(" at ") + time;
    return std::nullopt;
}

} // namespace

namespace schedule_wording {

QString clockTime(int hour, int minute)
{
    int h = hour % 12;
    if (h == 0)
        h = 12;
    return QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'))
        + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString cadenceLabel(const std::optional<QString>& cron, std::optional<qint64> intervalMinutes)
{
    if (intervalMinutes && *intervalMinutes > 0)
        return intervalWords(kIntervalStyle, *intervalMinutes);
    const QString trimmed = cron ? cron->trimmed() : QString();
    if (trimmed.isEmpty())
        return kCustomCadence;
    return cronWords(trimmed).value_or(kCustomCadence);
}

QString pollCadence(std::optional<qint64> minutes)
{
    if (!minutes)
        return QStringLiteral("Check on a cadence");
    return intervalWords(kPollStyle, *minutes);
}

QString cronToLabel(const QString& cron)
{
    const QString trimmed = cron.trimmed();
    for (const CronPhrase& phrase : kCronPhrases) {
        if (trimmed == QLatin1String(phrase.cron))
            return QString::fromLatin1(phrase.label);
    }
    const QStringList f = cronFields(trimmed);
    if (f.size() != 5)
        return kCustomCheckin;
    const QLatin1String star("*");
    if (f[2] == star && f[3] == star && f[4] == star)
        return QStringLiteral("Every morning");
    return kCustomCheckin;
}

QString cronTooltip(const QString& cron)
{
    return cronToLabel(cron) == kCustomCheckin ? cron.trimmed() : QString();
}

} // namespace schedule_wording
