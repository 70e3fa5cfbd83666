#include "data/chat_records/record_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace record_time {

std::optional<QDateTime> parse(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
                       "(?:[Tt ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
                       "\\s*([Zz]|[+-]\\d{2}(?::?\\d{2})?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const int ms
        = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // "24:00" is the end of the day.
    bool endOfDay = false;
    if (hour == 24 && minute == 0 && second == 0 && ms == 0) {
        hour = 0;
        endOfDay = true;
    }
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
            const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
            QString digits = zone.mid(1);
            digits.remove(QLatin1Char(':'));
            const int hh = digits.left(2).toInt();
            const int mm = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
            if (hh > 23 || mm > 59)
                return std::nullopt;
            offsetSeconds = sign * (hh * 3600 + mm * 60);
        }
        result = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    }
    if (endOfDay)
        result = result.addDays(1);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QDateTime read(const json::Reader& reader, const char* key)
{
    const std::optional<QString> text = reader.optString(key);
    if (!text)
        return QDateTime::currentDateTime();
    std::optional<QDateTime> parsed = parse(*text);
    if (!parsed)
        throw RecordFormatError(
            std::string("key \"") + key + "\": not an ISO-8601 time: " + text->toStdString());
    return *parsed;
}

QString write(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    if (time.timeSpec() == Qt::UTC)
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    if (time.timeSpec() == Qt::LocalTime)
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // A fixed offset or zone: written as the UTC instant.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace record_time
