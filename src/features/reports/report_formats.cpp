#include "features/reports/report_formats.h"

#include "base/json.h"
#include "base/stable_order.h"
#include "base/url_utils.h"
#include "data/core/format_utils.h"
#include "data/insights/mentions_dossier_service.h"
#include "navigation/router.h"
#include "net/error_translator.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace report_formats {

namespace {

QString plural(qint64 n, const char* unit)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit)
        + (n == 1 ? QString() : QStringLiteral("s"));
}

// Below 1000: an integer from 10 up, two significant digits below.
QString compactMantissa(double x)
{
    if (x >= 10)
        return QString::number(std::round(x), 'f', 0);
    if (x == 0)
        return QStringLiteral("0");
    const int digits = 1 - int(std::floor(std::log10(x))); // decimals for two significant digits
    const double scale = std::pow(10.0, digits);
    const double rounded = std::round(x * scale) / scale;
    QString text = QString::number(rounded, 'f', std::max(digits, 0));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

QLocale usLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString compactNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    double magnitude = std::abs(value);
    static const std::pair<double, const char*> units[] = {
        { 1e12, "T" },
        { 1e9, "B" },
        { 1e6, "M" },
        { 1e3, "K" },
    };
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const auto& [base, suffix] = units[i];
        if (magnitude < base)
            continue;
        const double scaled = magnitude / base;
        // 999.6K reads 1M: promote when rounding reaches the next unit.
        if (std::round(scaled) >= 1000 && i > 0)
            return sign + compactMantissa(scaled / 1000) + QLatin1String(units[i - 1].second);
        return sign + compactMantissa(scaled) + QLatin1String(suffix);
    }
    if (std::round(magnitude) >= 1000)
        return sign + QStringLiteral("1K");
    return sign + compactMantissa(magnitude);
}

QString timeAgo(const QDateTime& then, const QDateTime& now)
{
    return formatRelativeTime(then, now, RelativeTimeStyle::words);
}

QString formatGeneratedAt(const QDateTime& time)
{
    return usLocale().toString(time.toLocalTime(), QStringLiteral("d MMMM, h:mm AP"));
}

QString dayTitle(const QDate& day)
{
    return usLocale().toString(day, QStringLiteral("dddd, d MMMM"));
}

std::optional<QDate> parseDay(const QString& text)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(text);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->date();
}

ElegantTone goalStatusTone(const QString& status)
{
    const QString s = status.toLower();
    if (s == u"on_pace" || s == u"achieved")
        return ElegantTone::success;
    if (s == u"off_pace")
        return ElegantTone::warning;
    if (s == u"active")
        return ElegantTone::info;
    return ElegantTone::neutral;
}

QString formatGoalNumber(double value)
{
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

QString goalMetricLine(const GoalProgressItem& goal)
{
    if (goal.metricName.isEmpty())
        return {};
    QStringList parts { goal.metricName };
    if (goal.targetValue) {
        QString target = QStringLiteral("Target: ") + formatGoalNumber(*goal.targetValue);
        const QString unit = goal.metricUnit.value_or(QString()).trimmed();
        if (!unit.isEmpty())
            target += QLatin1Char(' ') + unit;
        parts << target;
    } else if (const QString words = goal.targetDescription.value_or(QString()).trimmed(); !words.isEmpty()) {
        parts << QStringLiteral("Target: ") + words;
    }
    return parts.join(QStringLiteral("  ·  "));
}

std::optional<qint64> daysToHorizon(const GoalProgressItem& goal, const QDateTime& now)
{
    if (goal.daysToHorizon)
        return goal.daysToHorizon;
    if (!goal.horizonEnd)
        return std::nullopt;
    const std::optional<QDateTime> end = json::parseDateTime(*goal.horizonEnd);
    if (!end || !end->isValid())
        return std::nullopt;
    return now.toLocalTime().date().daysTo(end->toLocalTime().date());
}

std::optional<QString> daysToHorizonLabel(const GoalProgressItem& goal, const QDateTime& now)
{
    const std::optional<qint64> days = daysToHorizon(goal, now);
    if (!days)
        return std::nullopt;
    if (*days > 0)
        return QString::number(*days) + QStringLiteral("d to go");
    if (*days < 0)
        return QStringLiteral("overdue ") + QString::number(-*days) + QLatin1Char('d');
    return QStringLiteral("today");
}

ElegantTone sentimentTone(const QString& sentiment)
{
    const QString s = sentiment.toLower();
    if (s == u"positive" || s == u"supportive")
        return ElegantTone::success;
    if (s == u"negative" || s == u"critical" || s == u"hostile")
        return ElegantTone::critical;
    if (s == u"mixed" || s == u"concerned")
        return ElegantTone::warning;
    return ElegantTone::info;
}

std::optional<QString> countersLine(const WhatMoved& moved)
{
    QStringList parts;
    if (const qint64 n = moved.pendingActionsResolved.value_or(0); n > 0)
        parts << plural(n, "approval") + QStringLiteral(" resolved");
    if (const qint64 n = moved.tasksCompleted.value_or(0); n > 0)
        parts << plural(n, "task") + QStringLiteral(" completed");
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("  ·  "));
}

QString whoElseCaption(WhoElseMovedFraming framing)
{
    switch (framing) {
    case WhoElseMovedFraming::whoElseMoved:
        return QStringLiteral("Who else moved");
    case WhoElseMovedFraming::whatYourDependenciesDid:
        return QStringLiteral("What your dependencies did");
    case WhoElseMovedFraming::whoElseMattered:
        break;
    }
    return QStringLiteral("Who else mattered");
}

std::optional<std::pair<QString, ElegantTone>> relationshipChip(const QString& relationship)
{
    const QString r = relationship.toUpper();
    if (r == u"RIVAL")
        return std::pair { QStringLiteral("Rival"), ElegantTone::warning };
    if (r == u"VENDOR")
        return std::pair { QStringLiteral("Vendor"), ElegantTone::info };
    if (r == u"DEPENDENCY")
        return std::pair { QStringLiteral("Dependency"), ElegantTone::info };
    return std::nullopt;
}

ElegantTone changeTone(const NumbersMetric& metric)
{
    if (!metric.changePercent)
        return ElegantTone::neutral;
    const double change = *metric.changePercent;
    switch (metric.directionOfGood) {
    case MetricDirection::up:
        return change >= 0 ? ElegantTone::success : ElegantTone::warning;
    case MetricDirection::down:
        return change <= 0 ? ElegantTone::success : ElegantTone::warning;
    default:
        return ElegantTone::neutral;
    }
}

QString changeLabel(double changePercent)
{
    if (changePercent == 0)
        return QStringLiteral("Flat vs last period");
    const double magnitude = std::abs(changePercent);
    const QString number = magnitude < 10 ? QString::number(std::round(magnitude * 10) / 10, 'f', 1)
                                          : QString::number(std::round(magnitude), 'f', 0);
    return (changePercent > 0 ? QStringLiteral("▲ ") : QStringLiteral("▼ ")) + number + QLatin1Char('%');
}

QString formatMetricValue(std::optional<double> value, const QString& format, const QString& unit)
{
    if (!value)
        return QStringLiteral("—");
    const QString trimmedUnit = unit.trimmed();
    if (format == u"percent")
        return QString::number(std::round(*value * 10) / 10, 'f', 1) + QLatin1Char('%');
    if (format == u"currency")
        return (trimmedUnit.isEmpty() ? QString() : trimmedUnit + QLatin1Char(' ')) + compactNumber(*value);
    return compactNumber(*value) + (trimmedUnit.isEmpty() ? QString() : QLatin1Char(' ') + trimmedUnit);
}

QString trimZero(double value)
{
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> bandTargetLine(const NumbersMetric& metric)
{
    if (metric.directionOfGood != MetricDirection::band || !metric.targetBand)
        return std::nullopt;
    const MetricTargetBand& band = *metric.targetBand;
    QString line;
    if (band.min && band.max)
        line = QStringLiteral("Target range: ") + trimZero(*band.min) + QStringLiteral("–")
            + trimZero(*band.max);
    else if (band.min)
        line = QStringLiteral("Target: at least ") + trimZero(*band.min);
    else if (band.max)
        line = QStringLiteral("Target: at most ") + trimZero(*band.max);
    else
        return QStringLiteral("No target range set");
    if (const QString unit = metric.unit.trimmed(); !unit.isEmpty())
        line += QLatin1Char(' ') + unit;
    return line;
}

std::optional<QString> readingsLine(qint64 daysCovered)
{
    if (daysCovered <= 0)
        return std::nullopt;
    return plural(daysCovered, "day") + QStringLiteral(" of readings this period");
}

QList<NumbersPlace> chartPlaces(const NumbersMetric& metric)
{
    QList<NumbersPlace> places;
    for (const NumbersPlace& place : metric.places) {
        if (place.value != 0 || place.isUnattributed)
            places << place;
    }
    if (places.size() < 2)
        return {};
    return stablyOrdered(
        places, [](const NumbersPlace& a, const NumbersPlace& b) { return a.value > b.value; });
}

double chartAxisMax(const QList<NumbersPlace>& places)
{
    double largest = 0;
    for (const NumbersPlace& place : places)
        largest = std::max(largest, place.value);
    return largest > 0 ? largest * 1.15 : 10;
}

QString nextCaption(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::daily:
        return QStringLiteral("What I'd do today");
    case ReportPeriod::weekly:
        return QStringLiteral("What I'd do next week");
    case ReportPeriod::monthly:
        return QStringLiteral("What I'd do next month");
    default:
        return QStringLiteral("What I'd do next period");
    }
}

std::pair<QString, ElegantTone> actionChip(NextWeekActionTone tone)
{
    switch (tone) {
    case NextWeekActionTone::critical:
        return { QStringLiteral("Now"), ElegantTone::critical };
    case NextWeekActionTone::warning:
        return { QStringLiteral("Soon"), ElegantTone::warning };
    case NextWeekActionTone::info:
        return { QStringLiteral("Plan"), ElegantTone::info };
    case NextWeekActionTone::success:
        return { QStringLiteral("Lean in"), ElegantTone::success };
    default:
        return { QStringLiteral("Note"), ElegantTone::neutral };
    }
}

QList<ReportSection> includedSections(const SubjectReport& report)
{
    QList<ReportSection> out;
    if (const auto& s = report.whatImSeeing;
        s && (!s->headline.value_or(QString()).isEmpty() || !s->bullets.isEmpty()))
        out << ReportSection::whatImSeeing;
    if (report.whereYouStand && !report.whereYouStand->goals.isEmpty())
        out << ReportSection::whereYouStand;
    if (report.whatMoved && !report.whatMoved->isEmpty())
        out << ReportSection::whatMoved;
    if (report.whoElseMoved && !report.whoElseMoved->touchedSubjects.isEmpty())
        out << ReportSection::whoElseMoved;
    if (report.whatTheNumbersSay && !report.whatTheNumbersSay->isEmpty())
        out << ReportSection::numbers;
    if (report.whatIdDoNextWeek)
        out << ReportSection::whatIdDoNext;
    return out;
}

QString sectionCaption(ReportSection section, const SubjectReport& report, ReportPeriod period)
{
    switch (section) {
    case ReportSection::whatImSeeing:
        return QStringLiteral("What I am seeing");
    case ReportSection::whereYouStand:
        return QStringLiteral("Where you stand");
    case ReportSection::whatMoved:
        return QStringLiteral("What moved this period");
    case ReportSection::whoElseMoved:
        return whoElseCaption(
            report.whoElseMoved ? report.whoElseMoved->framing : WhoElseMovedFraming::whoElseMattered);
    case ReportSection::numbers:
        return QStringLiteral("What the numbers say");
    case ReportSection::whatIdDoNext:
        return nextCaption(period);
    }
    return {};
}

QString subjectLabel(ReportKind kind)
{
    return kind == ReportKind::goal ? QStringLiteral("This goal") : QStringLiteral("This subject");
}

std::optional<QString> quietGapBetween(const QString& newerDate, const QString& olderDate)
{
    const std::optional<QDate> newer = parseDay(newerDate);
    const std::optional<QDate> older = parseDay(olderDate);
    if (!newer || !older)
        return std::nullopt;
    if (older->daysTo(*newer) - 1 <= 0)
        return std::nullopt;
    const QDate start = older->addDays(1);
    const QDate end = newer->addDays(-1);
    const QLocale locale = usLocale();
    const QString startText = locale.toString(start, QStringLiteral("MMM d"));
    QString range;
    if (start == end)
        range = startText;
    else if (start.year() == end.year() && start.month() == end.month())
        range = startText + QStringLiteral("–") + locale.toString(end, QStringLiteral("d"));
    else
        range = startText + QStringLiteral(" – ") + locale.toString(end, QStringLiteral("MMM d"));
    return QStringLiteral("Quiet — nothing to report ") + range;
}

QString withoutExceptionPrefix(const QString& text)
{
    QString out = text;
    const int at = out.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        out.remove(at, 11);
    return out;
}

QString dossierFailureText(const std::exception& e)
{
    if (dynamic_cast<const DossierRefused*>(&e))
        return withoutExceptionPrefix(QString::fromUtf8(e.what()));
    return friendlyErrorMessage(e);
}

bool isPushableRoute(const QString& route, const RouteKnown& known)
{
    if (!route.startsWith(u'/') || route.startsWith(u"//") || route.contains(u'\\'))
        return false;
    const QUrl url(route, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty() || url.path().contains(u".."))
        return false;
    return known && known(route);
}

RouteKnown appRouteKnown()
{
    return [](const QString& location) {
        Router* router = appRouter();
        if (!router)
            return false;
        const std::optional<RouteState> state = router->match(location);
        return state && !state->fullPath.isEmpty();
    };
}

QString reportLocation(const QString& id)
{
    return QStringLiteral("/reports/") + url_utils::pathSegment(id);
}
QString dayLocation(const QString& date)
{
    return QStringLiteral("/reports/day/") + url_utils::pathSegment(date);
}
QString goalLocation(const QString& id)
{
    return QStringLiteral("/goals/") + url_utils::pathSegment(id);
}
QString noteLocation(const QString& id)
{
    return QStringLiteral("/notes/") + url_utils::pathSegment(id);
}
QString conversationLocation(const QString& id)
{
    return QStringLiteral("/conversation/") + url_utils::pathSegment(id);
}
QString auditLocation(const QString& id)
{
    return QStringLiteral("/audit/") + url_utils::pathSegment(id);
}
QString dossierLocation(const QString& id)
{
    return QStringLiteral("/mentions/reports/") + url_utils::pathSegment(id);
}

} // namespace report_formats
