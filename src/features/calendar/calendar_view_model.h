#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/core/tracked_event.h"
#include "features/calendar/calendar_services.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct CalendarPageState {
    // The active events of the last load that gave them.
    Loadable<QList<TrackedEvent>> events;
    QDate selectedDate; // today when the section is made anew
};

// The calendar page ("/calendar"): loads the active events, keeps the chosen
// day and says what the day list shows.
class CalendarViewModel : public StateViewModel<CalendarPageState> {
    Q_OBJECT
public:
    explicit CalendarViewModel(CalendarServices services, QObject* parent = nullptr);

    // Loads again; the chosen day goes back to today.
    void load();
    void selectDate(const QDate& day);

    bool selectedIsToday() const;
    // "Today's Events", or "Events for March 5, 2026".
    QString dayHeading() const;
    // The chosen day's events in loaded order (yearly for religious and
    // patriotic events).
    QList<TrackedEvent> eventsOfSelectedDay() const;
    // "No events today" or "No events scheduled".
    QString emptyDayText() const;

    ScreenSnapshot buildScreenSnapshot() const;
    // The loaded events; none before a load gave them.
    QList<TrackedEvent> events() const { return _state.events.valueOr(); }

    static QList<TrackedEvent> eventsForDate(const QDate& day, const QList<TrackedEvent>& events);

private:
    QCoro::Task<> doLoad();

    CalendarServices _services;
};
