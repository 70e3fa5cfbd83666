#include "data/planning/task_sort_options.h"

#include "data/core/task_status.h"

#include <algorithm>
#include <array>

bool TaskFilters::hasActiveFilters() const
{
    return !statuses.isEmpty() || !priorities.isEmpty() || !tags.isEmpty() || assigneeId.has_value()
        || dueDateFilter != TaskDueDateFilter::all;
}

TaskFilters TaskFilters::copyWith(const Changes& changes) const
{
    TaskFilters out = *this;
    if (changes.statuses)
        out.statuses = *changes.statuses;
    if (changes.priorities)
        out.priorities = *changes.priorities;
    if (changes.clearAssignee)
        out.assigneeId.reset();
    else if (changes.assigneeId)
        out.assigneeId = changes.assigneeId;
    if (changes.dueDateFilter)
        out.dueDateFilter = *changes.dueDateFilter;
    if (changes.tags)
        out.tags = *changes.tags;
    return out;
}

namespace {

template<typename T> int threeWay(const T& a, const T& b)
{
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

int compareTasks(const Task& a, const Task& b, TaskSortOption option)
{
    switch (option) {
    case TaskSortOption::dueDate:
        if (!a.dueDate && !b.dueDate)
            return 0;
        if (!a.dueDate)
            return 1;
        if (!b.dueDate)
            return -1;
        return threeWay(a.dueDate->toMSecsSinceEpoch(), b.dueDate->toMSecsSinceEpoch());
    case TaskSortOption::priority:
        return threeWay(taskPriorityWeight(b.priority), taskPriorityWeight(a.priority));
    case TaskSortOption::createdAt:
        return threeWay(a.createdAt.toMSecsSinceEpoch(), b.createdAt.toMSecsSinceEpoch());
    case TaskSortOption::alphabetical:
        return threeWay(a.title.toLower(), b.title.toLower());
    }
    return 0;
}

bool anyTagAmong(const QSet<QString>& wanted, const QStringList& tags)
{
    return std::any_of(
        tags.begin(), tags.end(), [&wanted](const QString& tag) { return wanted.contains(tag); });
}

} // namespace

QList<Task> sortTasks(const QList<Task>& tasks, TaskSortOption option, bool ascending)
{
    QList<Task> sorted = tasks;
    std::stable_sort(sorted.begin(), sorted.end(), [option, ascending](const Task& a, const Task& b) {
        const int result = compareTasks(a, b, option);
        return ascending ? result < 0 : result > 0;
    });
    return sorted;
}

QList<Task> filterTasks(const QList<Task>& tasks, const TaskFilters& filters, const TaskClock& clock)
{
    QList<Task> kept;
    for (const Task& task : tasks) {
        if (!filters.statuses.isEmpty() && !filters.statuses.contains(task.status.toUpper()))
            continue;
        if (!filters.priorities.isEmpty() && !filters.priorities.contains(task.priority.toUpper()))
            continue;
        if (filters.assigneeId && task.assignedTo != filters.assigneeId)
            continue;
        if (!filters.tags.isEmpty() && !anyTagAmong(filters.tags, task.effectiveTags))
            continue;
        if (!dueDateMatches(filters.dueDateFilter, task.dueDate, clock))
            continue;
        kept.append(task);
    }
    return kept;
}

QList<TaskGroup> groupTasksByStatus(const QList<Task>& tasks)
{
    // Buckets in the order shown.
    static const std::array<const char*, 5> order { "BLOCKED", "IN_PROGRESS", "PENDING", "COMPLETED",
        "CANCELLED" };
    std::array<QList<Task>, 5> buckets;
    for (const Task& task : tasks) {
        const QString status = task.status.toUpper();
        std::size_t index = 2; // "PENDING", "DONE" and the rest
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (status == QLatin1String(order[i])) {
                index = i;
                break;
            }
        }
        buckets[index].append(task);
    }
    QList<TaskGroup> groups;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (buckets[i].isEmpty())
            continue;
        const QString status = QLatin1String(order[i]);
        TaskGroup group;
        group.label = formatTaskStatus(status);
        group.tasks = sortTasks(buckets[i], TaskSortOption::dueDate, true);
        group.isBlockedSection = i == 0;
        group.isCompletedSection = i == 3;
        group.isCancelledSection = i == 4;
        groups.append(group);
    }
    return groups;
}

bool isTaskOverdue(const Task& task, const TaskClock& clock)
{
    return isTaskOverdue(task.status, task.dueDate, clock);
}
