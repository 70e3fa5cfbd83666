#pragma once

#include "base/json.h"
#include "data/pending_actions/pending_action_wording.h"

#include <QList>
#include <QString>
#include <QStringList>

// A calendar action, invite or conflict, read once from its record into the
// values its review shows. Each part compares by value, so the review
// rebuilds only the part whose values changed.
struct CalendarHeaderValues {
    QString title;
    QString subtitle; // the organizer; may be empty
    QString status;
    bool operator==(const CalendarHeaderValues&) const = default;
};

// One "label value" line of the event card.
struct CalendarLine {
    QString label;
    QString value;
    bool operator==(const CalendarLine&) const = default;
};

// The event card of an action or an invite: the title, its lines (only
// those with a value) and the warning chip of the invite's conflicts.
struct CalendarEventValues {
    QString title;
    QList<CalendarLine> lines;
    QString conflicts; // empty when none
    bool operator==(const CalendarEventValues&) const = default;
};

// The conflict's card: the new invite and the event already on the
// calendar, the one the suggestion keeps highlighted.
struct CalendarConflictValues {
    pending_wording::ConflictEvent newEvent;
    pending_wording::ConflictEvent existing;
    bool keepNew = false;
    bool keepExisting = false;
    bool operator==(const CalendarConflictValues&) const = default;
};

// "What I am seeing": the reasoning and its bullets, else the fallback.
struct CalendarSeeingValues {
    QString reasoning;
    QStringList bullets;
    QString fallback;
    bool operator==(const CalendarSeeingValues&) const = default;
};

// "What I would do next": the chip (an action's in a bordered panel beside
// `advisoryLabel`, else alone on its line), the drafted message and the
// drafted alternative time.
struct CalendarNextValues {
    PendingChip chip;
    QString advisoryLabel; // only an action's
    QString draft;
    QString alternative; // only an invite's
    bool operator==(const CalendarNextValues&) const = default;
};

// The decision's buttons: decline, the middle ones and the primary.
struct CalendarButtonsValues {
    QString declineLabel;
    QString primaryLabel;
    bool editOnCalendar = false; // "Edit on calendar"
    bool proposeNewTime = false; // "Propose new time"
    bool wrap = false;
    bool operator==(const CalendarButtonsValues&) const = default;
};

struct CalendarReviewValues {
    CalendarHeaderValues header;
    bool isConflict = false; // the conflict card instead of the event card
    CalendarEventValues event;
    CalendarConflictValues conflict;
    CalendarSeeingValues seeing;
    CalendarNextValues next;
    CalendarButtonsValues buttons;
    bool processed = false;
    bool operator==(const CalendarReviewValues&) const = default;
};

namespace pending_fields {
// A create, update or delete of an event (`upperType` the action type).
CalendarReviewValues readCalendarAction(const Json& record, const QString& upperType);
CalendarReviewValues readCalendarConflict(const Json& record);
// An invite's answer or a new time to propose.
CalendarReviewValues readCalendarInvite(const Json& record, const QString& upperType);
} // namespace pending_fields
