#include "ui/content/calendar_utils.h"

namespace CalendarUtils {

bool isSameDay(const QDate& a, const QDate& b)
{
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

bool isSameDay(const QDateTime& a, const QDateTime& b)
{
    return isSameDay(a.date(), b.date());
}

bool isSameDayForEventType(const QDateTime& eventDate, const QDate& day, EventType type)
{
    const QDate date = eventDate.date();
    if (!date.isValid() || !day.isValid())
        return false;
    if (type == EventType::religious || type == EventType::patriotic)
        return date.month() == day.month() && date.day() == day.day();
    return isSameDay(date, day);
}

QString dateKey(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace CalendarUtils

namespace EventTypeUtils {

QColor getCalendarIndicatorColor(EventType type)
{
    constexpr QRgb blue = 0xFF42A5F5, red = 0xFFEF5350, purple = 0xFFAB47BC, orange = 0xFFFFA726,
                   green = 0xFF66BB6A;
    switch (type) {
    case EventType::event:
        return QColor::fromRgba(blue);
    case EventType::deadline:
        return QColor::fromRgba(red);
    case EventType::milestone:
        return QColor::fromRgba(purple);
    case EventType::reminder:
        return QColor::fromRgba(orange);
    case EventType::contentPost:
        return QColor::fromRgba(green);
    case EventType::meeting:
        return QColor::fromRgba(0xFF1E88E5);
    case EventType::taskDue:
        return QColor::fromRgba(0xFFFFCA28);
    case EventType::automation:
        return QColor::fromRgba(0xFF5C6BC0);
    case EventType::political:
        return QColor::fromRgba(red);
    case EventType::social:
        return QColor::fromRgba(blue);
    case EventType::content:
        return QColor::fromRgba(green);
    case EventType::special:
        return QColor::fromRgba(orange);
    case EventType::religious:
        return QColor::fromRgba(purple);
    case EventType::patriotic:
        return QColor::fromRgba(red);
    }
    return QColor::fromRgba(orange);
}

std::pair<QColor, QColor> getEventTypeGradient(EventType type)
{
    auto pair = [](QRgb a, QRgb b) { return std::make_pair(QColor::fromRgba(a), QColor::fromRgba(b)); };
    switch (type) {
    case EventType::event:
        return pair(0xFF4299E1, 0xFF90CDF4);
    case EventType::deadline:
    case EventType::political:
    case EventType::patriotic:
        return pair(0xFFE53E3E, 0xFFFC8181);
    case EventType::milestone:
        return pair(0xFF9F7AEA, 0xFFC3A6FF);
    case EventType::reminder:
        return pair(0xFFED8936, 0xFFFBD38D);
    case EventType::contentPost:
    case EventType::content:
        return pair(0xFF38A169, 0xFF68D391);
    case EventType::meeting:
    case EventType::social:
        return pair(0xFF3182CE, 0xFF63B3ED);
    case EventType::automation:
        return pair(0xFF667EEA, 0xFF764BA2);
    case EventType::religious:
        return pair(0xFF805AD5, 0xFFB794F6);
    case EventType::taskDue:
    case EventType::special:
        return pair(0xFFD69E2E, 0xFFF6E05E);
    }
    return pair(0xFFD69E2E, 0xFFF6E05E);
}

QString label(EventType type)
{
    switch (type) {
    case EventType::event:
        return QStringLiteral("Event");
    case EventType::deadline:
        return QStringLiteral("Deadline");
    case EventType::milestone:
        return QStringLiteral("Milestone");
    case EventType::reminder:
        return QStringLiteral("Reminder");
    case EventType::contentPost:
        return QStringLiteral("Content Post");
    case EventType::meeting:
        return QStringLiteral("Meeting");
    case EventType::taskDue:
        return QStringLiteral("Task Due");
    case EventType::automation:
        return QStringLiteral("Automation");
    case EventType::political:
        return QStringLiteral("Political");
    case EventType::social:
        return QStringLiteral("Social");
    case EventType::content:
        return QStringLiteral("Content");
    case EventType::special:
        return QStringLiteral("Special");
    case EventType::religious:
        return QStringLiteral("Religious");
    case EventType::patriotic:
        return QStringLiteral("Patriotic");
    }
    return QStringLiteral("Special");
}

QString iconAsset(EventType type)
{
    if (type == EventType::social)
        return QStringLiteral("assets/icons/website.svg");
    QString name = event_type::wireValue(type).toLower();
    return QStringLiteral("assets/icons/") + name + QStringLiteral(".svg");
}

} // namespace EventTypeUtils
