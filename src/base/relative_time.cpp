#include "base/relative_time.h"

#include <algorithm>
#include <limits>
#include <span>

namespace format_utils {

namespace {

constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
constexpr qint64 week = 7 * day;
constexpr qint64 month = 30 * day;
constexpr qint64 year = 365 * day;
constexpr qint64 unbounded = std::numeric_limits<qint64>::max(); // a last band, which takes the rest

// One band of ages: those under `below` seconds (and not under an earlier
// band's) read as the age in `unit`s followed by `text`, or, with no unit,
// as `text` alone.
struct Step {
    qint64 below;
    qint64 unit;
    const char* text;
};

// One direction of time: its bands in order, the last one unbounded.
struct Side {
    std::span<const Step> steps;
    const char* prefix;
    const char* suffix;
};

enum class Ahead {
    asPast, // a time ahead is a negative age and falls into the first band
    clamped, // a time ahead reads as no age
    ownSide, // from no age on, the `future` side counts the time still to go
};

struct Style {
    Side past;
    bool words; // "5 minutes" (a unit word, plural unless one) rather than "5m"
    const char* never; // without a time; none: no age at all
    Ahead ahead = Ahead::asPast;
    Side future {};
};

constexpr Step compactSteps[] = { { minute, 1, "s" }, { hour, minute, "m" }, { day, hour, "h" },
    { month, day, "d" }, { year, month, "mo" }, { unbounded, year, "y" } };
constexpr Step recentSteps[]
    = { { minute, 0, "Just now" }, { hour, minute, "m" }, { day, hour, "h" }, { unbounded, day, "d" } };
constexpr Step recentLowercaseSteps[]
    = { { minute, 0, "just now" }, { hour, minute, "m" }, { day, hour, "h" }, { unbounded, day, "d" } };
constexpr Step recentNowSteps[]
    = { { minute, 0, "now" }, { hour, minute, "m" }, { day, hour, "h" }, { unbounded, day, "d" } };
constexpr Step bareSteps[] = { { minute, 0, "now" }, { hour, minute, "m" }, { day, hour, "h" },
    { week, day, "d" }, { unbounded, week, "w" } };
constexpr Step weeksSteps[] = { { minute, 0, "just now" }, { hour, minute, "m" }, { day, hour, "h" },
    { week, day, "d" }, { 5 * week, week, "w" }, { unbounded, month, "mo" } };
constexpr Step wordsSteps[] = { { minute, 0, "just now" }, { hour, minute, "minute" }, { day, hour, "hour" },
    { week, day, "day" }, { month, week, "week" }, { year, month, "month" }, { unbounded, year, "year" } };
constexpr Step wordsWithSecondsSteps[] = { { 30, 0, "just now" }, { minute, 1, "second" },
    { hour, minute, "minute" }, { day, hour, "hour" }, { unbounded, day, "day" } };
constexpr Step twoWayPastSteps[] = { { minute, 0, "just now" }, { hour, minute, "m" }, { day, hour, "h" },
    { month, day, "d" }, { unbounded, month, "mo" } };
constexpr Step twoWayAheadSteps[] = { { minute, 0, "now" }, { hour, minute, "m" }, { day, hour, "h" },
    { month, day, "d" }, { unbounded, month, "mo" } };
constexpr Step elapsedSteps[] = { { minute, 1, "s" }, { hour, minute, "m" }, { unbounded, hour, "h" } };

constexpr const char* ago = " ago";

const Style& styleOf(RelativeTimeStyle style)
{
    using S = RelativeTimeStyle;
    static const Style compact { { compactSteps, "", ago }, false, "Never" };
    static const Style recent { { recentSteps, "", ago }, false, nullptr };
    static const Style recentLowercase { { recentLowercaseSteps, "", ago }, false, nullptr };
    static const Style recentNow { { recentNowSteps, "", ago }, false, nullptr };
    static const Style bare { { bareSteps, "", "" }, false, nullptr };
    static const Style weeks { { weeksSteps, "", ago }, false, nullptr };
    static const Style words { { wordsSteps, "", ago }, true, nullptr };
    static const Style wordsWithSeconds { { wordsWithSecondsSteps, "", ago }, true, nullptr };
    static const Style twoWay { { twoWayPastSteps, "", ago }, false, nullptr, Ahead::ownSide,
        { twoWayAheadSteps, "in ", "" } };
    static const Style elapsed { { elapsedSteps, "", ago }, false, nullptr, Ahead::clamped };
    switch (style) {
    case S::compact:
        break;
    case S::recent:
        return recent;
    case S::recentLowercase:
        return recentLowercase;
    case S::recentNow:
        return recentNow;
    case S::bare:
        return bare;
    case S::weeks:
        return weeks;
    case S::words:
        return words;
    case S::wordsWithSeconds:
        return wordsWithSeconds;
    case S::twoWay:
        return twoWay;
    case S::elapsed:
        return elapsed;
    }
    return compact;
}

QString sideText(const Side& side, bool words, qint64 seconds)
{
    for (const Step& step : side.steps) {
        const bool last = &step == &side.steps.back();
        if (seconds >= step.below && !last)
            continue;
        if (step.unit == 0)
            return QLatin1String(step.text);
        const qint64 n = seconds / step.unit;
        QString text = QLatin1String(side.prefix);
        text += QString::number(n);
        if (words)
            text += QLatin1Char(' ');
        text += QLatin1String(step.text);
        if (words && n != 1)
            text += QLatin1Char('s');
        text += QLatin1String(side.suffix);
        return text;
    }
    return {};
}

// The text of an age of `elapsedMs` milliseconds (negative: ahead), in whole
// seconds truncated toward zero as QDateTime::secsTo counts them.
QString ageText(const Style& style, qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    switch (style.ahead) {
    case Ahead::asPast:
        break;
    case Ahead::clamped:
        return sideText(style.past, style.words, std::max<qint64>(seconds, 0));
    case Ahead::ownSide:
        if (seconds <= 0)
            return sideText(style.future, style.words, -seconds);
        break;
    }
    return sideText(style.past, style.words, seconds);
}

} // namespace

QString formatRelativeTime(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return QStringLiteral("Never");
    // Measured on the epoch clock: the same span as local time minus the
    // given time, without converting the current time to the local zone.
    return ageText(
        styleOf(RelativeTimeStyle::compact), QDateTime::currentMSecsSinceEpoch() - time->toMSecsSinceEpoch());
}

QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time)
        return QStringLiteral("Never");
    return formatRelativeTime(*time, now, RelativeTimeStyle::compact);
}

QString formatRelativeTime(const QDateTime& time, const QDateTime& now, RelativeTimeStyle style)
{
    const Style& s = styleOf(style);
    if (s.never && !time.isValid())
        return QLatin1String(s.never);
    // msecsTo is 0 when either time is invalid.
    return ageText(s, time.msecsTo(now));
}

std::optional<QString> agoWithinAWeek(qint64 seconds)
{
    if (seconds < minute || seconds >= week)
        return std::nullopt;
    return ageText(styleOf(RelativeTimeStyle::recent), seconds * 1000);
}

QString formatRecentOrDate(
    const QDateTime& time, const QDateTime& now, const QString& date, RelativeTimeStyle style)
{
    if (time.secsTo(now) >= week)
        return date;
    return formatRelativeTime(time, now, style);
}

} // namespace format_utils
