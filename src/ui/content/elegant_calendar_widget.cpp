#include "ui/content/elegant_calendar_widget.h"

#include "ui/content/calendar_utils.h"

ElegantCalendarWidget::ElegantCalendarWidget(Inputs inputs, QWidget* parent)
    : ElegantMonthCalendar(calendarInputs(inputs), parent)
    , _events(std::move(inputs.events))
{
    rebuildCache();
}

ElegantMonthCalendar::Inputs ElegantCalendarWidget::calendarInputs(const Inputs& inputs)
{
    return { inputs.selectedDate, inputs.onDateSelected, inputs.onMonthChanged, inputs.firstDate,
        inputs.lastDate };
}

void ElegantCalendarWidget::setInputs(Inputs inputs)
{
    const bool newEvents = !inputs.events.isSharedWith(_events);
    _events = std::move(inputs.events);
    if (newEvents)
        rebuildCache();
    // Rebuilds the markers again through monthShown() when the month moves.
    ElegantMonthCalendar::setInputs(calendarInputs(inputs));
}

void ElegantCalendarWidget::monthShown()
{
    rebuildCache();
}

void ElegantCalendarWidget::rebuildCache()
{
    _eventsByDate.clear();
    const QDate month = currentMonth().date();
    const QDate from = month.addMonths(-1);
    const QDate to = month.addMonths(2).addDays(-1);
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        const QString key = CalendarUtils::dateKey(day);
        if (_eventsByDate.contains(key))
            continue;
        QList<TrackedEvent> matching;
        for (const TrackedEvent& event : std::as_const(_events)) {
            if (CalendarUtils::isSameDayForEventType(event.date, day, event.type))
                matching.append(event);
        }
        _eventsByDate.insert(key, matching);
    }
}

QList<TrackedEvent> ElegantCalendarWidget::eventsOn(const QDate& day) const
{
    return _eventsByDate.value(CalendarUtils::dateKey(day));
}

QList<QColor> ElegantCalendarWidget::markersOn(const QDate& day) const
{
    QList<QColor> colours;
    for (const TrackedEvent& event : eventsOn(day))
        colours.append(EventTypeUtils::getCalendarIndicatorColor(event.type));
    return colours;
}
