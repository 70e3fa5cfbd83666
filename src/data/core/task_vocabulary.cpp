#include "data/core/task_vocabulary.h"

#include "base/month_names.h"

TaskClock TaskClock::system()
{
    return { [] { return QDateTime::currentDateTime(); }, QTimeZone::systemTimeZone() };
}

TaskClock TaskClock::fixed(const QDateTime& moment, const QTimeZone& zone)
{
    return { [moment] { return moment; }, zone };
}

QDate TaskClock::today() const
{
    return now().toTimeZone(zone).date();
}

QDateTime TaskClock::startOfToday() const
{
    return startOfDay(0);
}

QDateTime TaskClock::startOfDay(int daysFromToday) const
{
    // startOfDay() copes with zones whose midnight is skipped.
    return today().addDays(daysFromToday).startOfDay(zone);
}

QDateTime TaskClock::instant(const QDateTime& due) const
{
    if (due.timeSpec() == Qt::LocalTime)
        return QDateTime(due.date(), due.time(), zone);
    return due;
}

TaskTone taskStatusTone(const QString& status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("IN_PROGRESS"))
        return TaskTone::blue;
    if (s == QLatin1String("BLOCKED"))
        return TaskTone::red;
    if (s == QLatin1String("COMPLETED") || s == QLatin1String("DONE"))
        return TaskTone::green;
    if (s == QLatin1String("CANCELLED"))
        return TaskTone::tertiaryText;
    return TaskTone::secondaryText;
}

int taskPriorityWeight(const QString& priority)
{
    const QString p = priority.toUpper();
    if (p == QLatin1String("HIGH") || p == QLatin1String("URGENT"))
        return 3;
    if (p == QLatin1String("MEDIUM") || p == QLatin1String("NORMAL"))
        return 2;
    if (p == QLatin1String("LOW"))
        return 1;
    return 0;
}

TaskTone taskPriorityTone(const QString& priority)
{
    switch (taskPriorityWeight(priority)) {
    case 3:
        return TaskTone::red;
    case 2:
        return TaskTone::amber;
    case 1:
        return TaskTone::green;
    default:
        return TaskTone::secondaryText;
    }
}

QList<TaskSortOption> allTaskSortOptions()
{
    return { TaskSortOption::dueDate, TaskSortOption::priority, TaskSortOption::createdAt,
        TaskSortOption::alphabetical };
}

QList<TaskDueDateFilter> allTaskDueDateFilters()
{
    return { TaskDueDateFilter::all, TaskDueDateFilter::overdue, TaskDueDateFilter::today,
        TaskDueDateFilter::thisWeek, TaskDueDateFilter::upcoming };
}

QList<KanbanDimension> allKanbanDimensions()
{
    return { KanbanDimension::byStatus, KanbanDimension::byTag, KanbanDimension::byAssignee };
}

QString taskSortOptionLabel(TaskSortOption option)
{
    switch (option) {
    case TaskSortOption::dueDate:
        return QStringLiteral("Due Date");
    case TaskSortOption::priority:
        return QStringLiteral("Priority");
    case TaskSortOption::createdAt:
        return QStringLiteral("Created");
    case TaskSortOption::alphabetical:
        return QStringLiteral("A-Z");
    }
    return {};
}

QString taskDueDateFilterLabel(TaskDueDateFilter filter)
{
    switch (filter) {
    case TaskDueDateFilter::all:
        return QStringLiteral("All");
    case TaskDueDateFilter::overdue:
        return QStringLiteral("Overdue");
    case TaskDueDateFilter::today:
        return QStringLiteral("Today");
    case TaskDueDateFilter::thisWeek:
        return QStringLiteral("This Week");
    case TaskDueDateFilter::upcoming:
        return QStringLiteral("Upcoming");
    }
    return {};
}

QString kanbanDimensionLabel(KanbanDimension dimension)
{
    switch (dimension) {
    case KanbanDimension::byStatus:
        return QStringLiteral("By status");
    case KanbanDimension::byTag:
        return QStringLiteral("By tag");
    case KanbanDimension::byAssignee:
        return QStringLiteral("By assignee");
    }
    return {};
}

QString kanbanDimensionStoredValue(KanbanDimension dimension)
{
    switch (dimension) {
    case KanbanDimension::byStatus:
        return QStringLiteral("status");
    case KanbanDimension::byTag:
        return QStringLiteral("tag");
    case KanbanDimension::byAssignee:
        return QStringLiteral("assignee");
    }
    return {};
}

std::optional<KanbanDimension> kanbanDimensionFromStored(const QString& stored)
{
    for (const KanbanDimension dimension : allKanbanDimensions()) {
        if (kanbanDimensionStoredValue(dimension) == stored)
            return dimension;
    }
    return std::nullopt;
}

QString englishMonthAbbreviation(int month)
{
    return month_names::shortName(month);
}

std::optional<QString> formatTaskDueDate(const std::optional<QDateTime>& dueDate, const TaskClock& clock)
{
    if (!dueDate || !dueDate->isValid())
        return std::nullopt;
    // The due date's own calendar date, as it was sent.
    const QDate day = dueDate->date();
    const qint64 days = clock.today().daysTo(day);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days == -1)
        return QStringLiteral("Yesterday");
    return QString::number(day.day()) + QLatin1Char(' ') + englishMonthAbbreviation(day.month());
}

bool isDueBeforeToday(const QDateTime& dueDate, const TaskClock& clock)
{
    return clock.instant(dueDate) < clock.startOfToday();
}

bool isTaskOverdue(const QString& status, const std::optional<QDateTime>& dueDate, const TaskClock& clock)
{
    if (!dueDate || !dueDate->isValid())
        return false;
    const QString s = status.toUpper();
    if (s == QLatin1String("COMPLETED") || s == QLatin1String("CANCELLED") || s == QLatin1String("BLOCKED"))
        return false;
    return isDueBeforeToday(*dueDate, clock);
}

bool dueDateMatches(TaskDueDateFilter filter, const std::optional<QDateTime>& dueDate, const TaskClock& clock)
{
    if (filter == TaskDueDateFilter::all)
        return true;
    if (!dueDate || !dueDate->isValid())
        return false;
    const QDateTime due = clock.instant(*dueDate);
    const QDateTime todayStart = clock.startOfToday();
    switch (filter) {
    case TaskDueDateFilter::all:
        return true;
    case TaskDueDateFilter::overdue:
        return due < todayStart;
    case TaskDueDateFilter::today:
        return dueDate->date() == clock.today();
    case TaskDueDateFilter::thisWeek: {
        const QDateTime weekEnd = clock.startOfDay(7 - clock.today().dayOfWeek());
        return due >= todayStart && due <= weekEnd;
    }
    case TaskDueDateFilter::upcoming:
        return due >= todayStart;
    }
    return false;
}
