#include "ui/onboarding/plan_wording.h"

#include "base/month_names.h"

#include <QDateTime>

#include <cmath>

namespace plan_wording {

QString importanceLabel(const QString& matters)
{
    const QString key = matters.toLower();
    if (key == QLatin1String("critical"))
        return QStringLiteral("Critical");
    if (key == QLatin1String("important"))
        return QStringLiteral("Important");
    return QStringLiteral("Routine");
}

ElegantTone importanceTone(const QString& matters)
{
    const QString key = matters.toLower();
    if (key == QLatin1String("critical"))
        return ElegantTone::critical;
    if (key == QLatin1String("important"))
        return ElegantTone::warning;
    return ElegantTone::neutral;
}

QString sourceName(const QString& id)
{
    static const QList<std::pair<QLatin1String, QLatin1String>> names {
        { QLatin1String("all"), QLatin1String("Everywhere") },
        { QLatin1String("twitter"), QLatin1String("X") },
        { QLatin1String("news"), QLatin1String("News") },
        { QLatin1String("instagram"), QLatin1String("Instagram") },
        { QLatin1String("facebook"), QLatin1String("Facebook") },
        { QLatin1String("linkedin"), QLatin1String("LinkedIn") },
        { QLatin1String("reddit"), QLatin1String("Reddit") },
        { QLatin1String("youtube"), QLatin1String("YouTube") },
        { QLatin1String("trends"), QLatin1String("Trends") },
        { QLatin1String("meta-ads"), QLatin1String("Ads") },
    };
    const QString key = id.toLower();
    for (const auto& [wire, shown] : names) {
        if (key == wire)
            return shown;
    }
    return capitaliseFirst(id);
}

QString capitaliseFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString joinAnd(const QStringList& parts)
{
    if (parts.size() < 2)
        return parts.value(0);
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

QString counted(qint64 count, const QString& singular, const QString& pluralForm)
{
    QString noun = singular;
    if (count != 1)
        noun = pluralForm.isEmpty() ? QString(singular + QLatin1Char('s')) : pluralForm;
    return QString::number(count) + QLatin1Char(' ') + noun;
}

std::optional<qint64> wholeNumber(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && std::floor(number) == number && std::abs(number) < 9e15)
            return qint64(number);
    }
    return std::nullopt;
}

QString cadencePhrase(const Json& minutes)
{
    const std::optional<qint64> whole = wholeNumber(minutes);
    if (!whole || *whole <= 0)
        return {};
    const qint64 m = *whole;
    const auto every = [](qint64 n, const char* unit) -> QString {
        return QStringLiteral("every ") + QString::number(n) + QLatin1Char(' ') + QLatin1String(unit);
    };
    if (m % 10080 == 0)
        return m == 10080 ? QStringLiteral("weekly") : every(m / 10080, "weeks");
    if (m % 1440 == 0)
        return m == 1440 ? QStringLiteral("daily") : every(m / 1440, "days");
    if (m % 60 == 0)
        return m == 60 ? QStringLiteral("every hour") : every(m / 60, "hours");
    return every(m, "minutes");
}

namespace {

QString textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString valueText(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (const std::optional<qint64> whole = wholeNumber(value))
        return QString::number(*whole);
    if (value.is_number())
        return QString::number(value.get<double>());
    return QString::fromStdString(value.dump());
}

QStringList textMembers(const Json& row, const char* key)
{
    QStringList texts;
    const auto it = row.find(key);
    if (it == row.end() || !it->is_array())
        return texts;
    for (const Json& member : *it) {
        if (member.is_string())
            texts << QString::fromStdString(member.get<std::string>());
    }
    return texts;
}

void append(QString& line, const QString& separator, const QString& part)
{
    line = line.isEmpty() ? part : line + separator + part;
}

} // namespace

QString rowLine(const Json& row)
{
    if (!row.is_object())
        return {};
    QStringList parts;
    if (const QString label = textOf(row, "label"); !label.isEmpty())
        parts << label;
    if (const auto value = row.find("value"); value != row.end()) {
        if (const QString text = valueText(*value); !text.isEmpty())
            parts << text;
    }
    if (parts.isEmpty()) {
        for (const char* key : { "identifier", "condition", "text" }) {
            if (const QString text = textOf(row, key); !text.isEmpty()) {
                parts << text;
                break;
            }
        }
    }
    QString line = parts.join(QStringLiteral(": "));
    const QString importance = row.contains("matters") ? textOf(row, "matters") : textOf(row, "severity");
    if (!importance.isEmpty())
        append(line, QStringLiteral(" "), QLatin1Char('(') + importance + QLatin1Char(')'));
    if (const QStringList streams = textMembers(row, "streams"); !streams.isEmpty())
        append(line, QStringLiteral(", "), streams.join(QStringLiteral(", ")));
    if (const QStringList actions = textMembers(row, "actions"); !actions.isEmpty())
        append(line, QStringLiteral(": "), actions.join(QStringLiteral("; ")));
    if (const auto cadence = row.find("cadenceMinutes"); cadence != row.end()) {
        if (const QString phrase = cadencePhrase(*cadence); !phrase.isEmpty())
            line = line.isEmpty() ? phrase : line + QStringLiteral(", checked ") + phrase;
    }
    return line;
}

std::optional<QString> dayMonth(const QString& isoText)
{
    const std::optional<QDateTime> when = json::parseDateTime(isoText);
    if (!when || !when->isValid())
        return std::nullopt;
    const QDate day = when->toLocalTime().date();
    return QString::number(day.day()) + QLatin1Char(' ') + month_names::shortName(day.month());
}

} // namespace plan_wording
