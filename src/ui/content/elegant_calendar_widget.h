#pragma once

#include "data/core/tracked_event.h"
#include "ui/kit/elegant_month_calendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// The kit's month calendar with the tracked events marked on their days (a
// dot in the event type's colour each, up to three, then "+N"); religious and
// patriotic events recur on their day every year. It loads nothing: the
// caller passes the selected date and the events (see ElegantMonthCalendar
// for the callbacks, the range and the views).
class ElegantCalendarWidget : public ElegantMonthCalendar {
    Q_OBJECT
public:
    struct Inputs {
        QDateTime selectedDate;
        QList<TrackedEvent> events;
        DateCallback onDateSelected;
        DateCallback onMonthChanged;
        std::optional<QDateTime> firstDate;
        std::optional<QDateTime> lastDate;
    };

    explicit ElegantCalendarWidget(Inputs inputs, QWidget* parent = nullptr);

    // A rebuild with new inputs: a different events list (not sharing the
    // held one's data) rebuilds the markers; a selected date unlike the held
    // one is adopted and its month shown, without onMonthChanged. The view
    // stays as it is.
    void setInputs(Inputs inputs);

    // The events marked on `day` (empty outside the three months around the
    // month shown).
    QList<TrackedEvent> eventsOn(const QDate& day) const;

protected:
    QList<QColor> markersOn(const QDate& day) const override;
    void monthShown() override;

private:
    static ElegantMonthCalendar::Inputs calendarInputs(const Inputs& inputs);
    void rebuildCache();

    QList<TrackedEvent> _events;
    QHash<QString, QList<TrackedEvent>> _eventsByDate;
};
