#include "features/onboarding/completion_wording.h"

#include "base/json.h"
#include "base/month_names.h"

#include <QLocale>
#include <QRegularExpression>

namespace completion_wording {

QString timeText(const QTime& time)
{
    const int hour = time.hour();
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(twelve) + QLatin1Char(':')
        + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'))
        + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

namespace {

QString weekday(const QDate& date)
{
    static const char* const names[]
        = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

QString month(const QDate& date)
{
    return month_names::longName(date.month());
}

} // namespace

std::optional<QString> briefingWording(
    const QString& iso, const QDateTime& now, const std::optional<QTimeZone>& zone)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(iso);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    const auto inZone
        = [&zone](const QDateTime& moment) { return zone ? moment.toTimeZone(*zone) : moment.toLocalTime(); };
    const QDateTime local = inZone(*parsed);
    if (local < now)
        return std::nullopt; // a report time already gone is no promise to make
    const QDate today = inZone(now).date();
    const QDate day = local.date();
    const qint64 days = today.daysTo(day);
    const QString at = QStringLiteral(" at ") + timeText(local.time());
    QString wording;
    if (days == 0)
        wording = QStringLiteral("today") + at;
    else if (days == 1)
        wording = QStringLiteral("tomorrow") + at;
    else if (days > 1 && days < 7)
        wording = weekday(day) + at;
    else
        wording = weekday(day) + QStringLiteral(", ") + QString::number(day.day()) + QLatin1Char(' ')
            + month(day) + at;
    return wording;
}

QString heroLine(const std::optional<WalkerCompletion>& completion, const QDateTime& now)
{
    if (!completion)
        return QStringLiteral("Here's what we'll be doing for you. Numbers will firm up as the engine "
                              "finishes setting things up.");
    if (completion->firstBriefingAt) {
        // The leader's zone, named as the plan pages name it (its region's
        // label, else its id); without one, the computer's by its id.
        std::optional<QTimeZone> zone;
        QString zoneName;
        if (completion->timezone) {
            const QTimeZone leaders(completion->timezone->toUtf8());
            if (leaders.isValid()) {
                zone = leaders;
                zoneName = completion->timezoneRegionLabel.value_or(*completion->timezone);
            }
        }
        if (!zone)
            zoneName = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (const std::optional<QString> wording = briefingWording(*completion->firstBriefingAt, now, zone))
            return QStringLiteral("Your first morning report is set for ") + *wording + QStringLiteral(", ")
                + zoneName + QStringLiteral(" time.");
    }
    if (completion->streamsCount > 0 || completion->connectionsCount > 0)
        return QStringLiteral("First signals usually land within a day.");
    return QStringLiteral("I'll get to work as soon as you connect an account.");
}

QString humanModule(const QString& moduleId)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    QStringList words;
    for (const QString& piece : moduleId.split(separators, Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1);
    return words.join(QLatin1Char(' '));
}

QList<SummaryRow> summaryRows(const std::optional<WalkerCompletion>& completion)
{
    const WalkerCompletion values = completion.value_or(WalkerCompletion {});
    QList<SummaryRow> rows;
    if (!values.modulesActivated.isEmpty()) {
        QStringList names;
        for (const QString& module : values.modulesActivated)
            names << humanModule(module);
        rows << SummaryRow { QStringLiteral("Ways we're working for you"),
            QString::number(values.modulesActivated.size()), names.join(QStringLiteral(" · ")) };
    }
    rows << SummaryRow { QStringLiteral("Calls we'll make on your behalf"),
        QString::number(values.mandatesCount),
        QStringLiteral("Judgement calls we'll make so you don't have to think about them") };
    rows << SummaryRow { QStringLiteral("What we're watching for you"), QString::number(values.subjectsCount),
        QStringLiteral("People, organisations, places, and topics on your radar") };
    rows << SummaryRow { QStringLiteral("Signals streaming in"), QString::number(values.streamsCount),
        QStringLiteral("Sources we listen to around the clock so nothing slips past") };
    rows << SummaryRow { QStringLiteral("Accounts feeding the engine"),
        QString::number(values.connectionsCount),
        QStringLiteral("Accounts we'll post from, reply on, and read signal out of") };
    return rows;
}

} // namespace completion_wording
