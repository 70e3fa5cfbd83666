#include "ui/content/calendar_utils.h"
#include "ui/style/fixed_colours.h"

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
    using namespace EventPalette;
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
        return QColor::fromRgba(meeting);
    case EventType::taskDue:
        return QColor::fromRgba(taskDue);
    case EventType::automation:
        return QColor::fromRgba(automation);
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
    auto pair = [](EventPalette::Gradient g) {
        return std::make_pair(QColor::fromRgba(g.from), QColor::fromRgba(g.to));
    };
    switch (type) {
    case EventType::event:
        return pair(EventPalette::event);
    case EventType::deadline:
    case EventType::political:
    case EventType::patriotic:
        return pair(EventPalette::deadline);
    case EventType::milestone:
        return pair(EventPalette::milestone);
    case EventType::reminder:
        return pair(EventPalette::reminder);
    case EventType::contentPost:
    case EventType::content:
        return pair(EventPalette::content);
    case EventType::meeting:
    case EventType::social:
        return pair(EventPalette::meetingGradient);
    case EventType::automation:
        return pair(EventPalette::automationGradient);
    case EventType::religious:
        return pair(EventPalette::religious);
    case EventType::taskDue:
    case EventType::special:
        return pair(EventPalette::due);
    }
    return pair(EventPalette::due);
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
