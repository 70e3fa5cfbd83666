#pragma once

#include "data/core/task_vocabulary.h"
#include "data/planning/task.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the task screens narrow a task list to. Immutable: copyWith() gives
// a changed copy.
struct TaskFilters {
    QSet<QString> statuses {}; // upper case; empty: any
    QSet<QString> priorities {}; // empty: any
    std::optional<QString> assigneeId {}; // none: any
    TaskDueDateFilter dueDateFilter = TaskDueDateFilter::all;
    QSet<QString> tags {}; // at least one of them; empty: any

    bool hasActiveFilters() const;

    struct Changes {
        std::optional<QSet<QString>> statuses {};
        std::optional<QSet<QString>> priorities {};
        std::optional<QString> assigneeId {};
        std::optional<TaskDueDateFilter> dueDateFilter {};
        std::optional<QSet<QString>> tags {};
        bool clearAssignee = false; // wins over assigneeId
    };
    TaskFilters copyWith(const Changes& changes) const;

    bool operator==(const TaskFilters&) const = default;
};

// One status section of the task list.
struct TaskGroup {
    QString label;
    QList<Task> tasks; // by due date, earliest first
    bool isCompletedSection = false;
    bool isBlockedSection = false;
    bool isCancelledSection = false;
};

// A sorted copy. Due dates: undated last when ascending, first when not;
// priority: heaviest first when ascending; creation: oldest first; titles
// compared lower-cased by character code. Equal tasks keep no set order.
QList<Task> sortTasks(const QList<Task>& tasks, TaskSortOption option, bool ascending);

// The tasks that pass every filter, in their order. Statuses and priorities
// compare upper-cased, the assignee and tags exactly.
QList<Task> filterTasks(
    const QList<Task>& tasks, const TaskFilters& filters, const TaskClock& clock = TaskClock::system());

// The non-empty sections in the order "Stuck", "Working on it", "Not
// started", "Done", "Cancelled". Only "COMPLETED" is done here: "DONE" and
// any unknown status go with "PENDING" under "Not started".
QList<TaskGroup> groupTasksByStatus(const QList<Task>& tasks);

bool isTaskOverdue(const Task& task, const TaskClock& clock = TaskClock::system());
