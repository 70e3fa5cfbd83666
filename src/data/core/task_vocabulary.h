#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The words, weights and colours the task screens share, and the calendar
// rules behind due dates. Every function that needs "today" takes a
// TaskClock, so the rules can be checked at a fixed moment in any zone.

// The moment and the time zone "today" is read in. A due date written
// without a zone is a wall time in that zone; one with a zone is an instant.
struct TaskClock {
    std::function<QDateTime()> now;
    QTimeZone zone;

    // The machine's clock and zone.
    static TaskClock system();
    // A fixed moment in `zone`.
    static TaskClock fixed(const QDateTime& moment, const QTimeZone& zone);

    QDate today() const;
    // Today's first moment in the zone.
    QDateTime startOfToday() const;
    // The calendar day `days` after today, at its first moment.
    QDateTime startOfDay(int daysFromToday) const;
    // The due date as an instant: a time without a zone is read in `zone`.
    QDateTime instant(const QDateTime& due) const;
};

// The colour a task word is shown in: one of the theme's text colours or
// one of four fixed colours (blue 0078D4, red E53E3E, green 0F7B0F, amber
// CA5D00); the page maps them through the theme (ui/style).
enum class TaskTone { secondaryText, tertiaryText, blue, red, green, amber };

// The colour of a status on cards and pills: "IN_PROGRESS" blue, "BLOCKED"
// red, "COMPLETED" and "DONE" green, "CANCELLED" the tertiary text colour,
// anything else (with "PENDING") the secondary one. Any letter case.
TaskTone taskStatusTone(const QString& status);

// 3 for "HIGH" and "URGENT", 2 for "MEDIUM" and "NORMAL", 1 for "LOW", 0 for
// anything else; any letter case.
int taskPriorityWeight(const QString& priority);
// The card's priority bar: red, amber, green by weight; weight 0 the
// secondary text colour.
TaskTone taskPriorityTone(const QString& priority);

enum class TaskSortOption { dueDate, priority, createdAt, alphabetical };
enum class TaskDueDateFilter { all, overdue, today, thisWeek, upcoming };
enum class KanbanDimension { byStatus, byTag, byAssignee };

QList<TaskSortOption> allTaskSortOptions();
QList<TaskDueDateFilter> allTaskDueDateFilters();
QList<KanbanDimension> allKanbanDimensions();

// "Due Date", "Priority", "Created", "A-Z".
QString taskSortOptionLabel(TaskSortOption option);
// "All", "Overdue", "Today", "This Week", "Upcoming".
QString taskDueDateFilterLabel(TaskDueDateFilter filter);
// "By status", "By tag", "By assignee".
QString kanbanDimensionLabel(KanbanDimension dimension);
// "status", "tag", "assignee": what the board keeps in its preference.
QString kanbanDimensionStoredValue(KanbanDimension dimension);
// The dimension a stored text names; none for any other text.
std::optional<KanbanDimension> kanbanDimensionFromStored(const QString& stored);

// The three-letter English month name of `month` (1 to 12).
QString englishMonthAbbreviation(int month);

// "Today", "Tomorrow", "Yesterday", or the day of the month and the month's
// English abbreviation ("5 Mar"), never a year; none for no date. Days are
// calendar days from today to the due date's own calendar date, so a
// daylight-saving change shifts nothing.
std::optional<QString> formatTaskDueDate(
    const std::optional<QDateTime>& dueDate, const TaskClock& clock = TaskClock::system());

// Whether a due date lies before today's first moment.
bool isDueBeforeToday(const QDateTime& dueDate, const TaskClock& clock);

// Overdue: a due date before today, unless the status (any case) is
// "COMPLETED", "CANCELLED" or "BLOCKED" ("DONE" is not exempt).
bool isTaskOverdue(const QString& status, const std::optional<QDateTime>& dueDate,
    const TaskClock& clock = TaskClock::system());

// Whether a due date falls in the window. A task without a due date passes
// only `all`. "This Week" runs from today's first moment up to and
// including the first moment of the coming Sunday (today when today is
// Sunday).
bool dueDateMatches(TaskDueDateFilter filter, const std::optional<QDateTime>& dueDate,
    const TaskClock& clock = TaskClock::system());
