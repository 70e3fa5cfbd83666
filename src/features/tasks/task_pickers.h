#pragma once

#include "data/account/user.h"
#include "data/planning/task.h"
#include "features/tasks/tasks_services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// The four pickers that change one property of one task from wherever it is
// shown. Each writes one change and answers the task as the server returned
// it, or nothing (dismissed, unchanged, failed after its toast, or the page
// went away, which also silences the toast). Nothing is changed in place:
// the caller replaces its copy by id.
class TaskPickers {
public:
    // `at` is where the status, assignee and dependency lists open (the
    // seam's popup when none); once a given `owner` (the page or its view
    // model) has gone, nothing is written or told.
    TaskPickers(TasksServices services, QObject* owner, TaskChoiceOpener at = {});

    // "Unassigned" in the assignee list.
    static const QString unassignValue; // "__unassign__"

    QCoro::Task<std::optional<Task>> pickStatus(Task task) const;
    QCoro::Task<std::optional<Task>> pickAssignee(Task task, QList<User> members) const;
    QCoro::Task<std::optional<Task>> pickDueDate(Task task) const;
    QCoro::Task<std::optional<Task>> pickDependency(Task task) const;

    // The status entries: not started, working on it, stuck, done (never
    // "CANCELLED"); the current one by upper-cased match.
    static QList<TaskChoice> statusChoices(const QString& currentStatus);
    // "Unassigned", then one row per member in the given order.
    static QList<TaskChoice> assigneeChoices(
        const QList<User>& members, const std::optional<QString>& assignee);
    // A year back to five years on from `now`; the first selection is the
    // task's due date (or now), kept inside those bounds.
    static DueDateDialog dueDateDialog(const std::optional<QDateTime>& dueDate, const QDateTime& now);
    // Noon UTC on the picked calendar day.
    static QDateTime dueDateFor(const QDate& day);
    // The tasks `task` may wait on: all but itself, its direct steps and the
    // tasks it already waits on (the tasks waiting on it stay), in order.
    static QList<Task> dependencyCandidates(const Task& task, const QList<Task>& all);
    // The candidates whose title, or description, holds the trimmed query
    // (any case); a blank query keeps them all.
    static QList<Task> matchingCandidates(const QList<Task>& candidates, const QString& query);

private:
    bool ownerGone() const;

    TasksServices _services;
    QPointer<QObject> _owner;
    TaskChoiceOpener _at;
    bool _hadOwner = false;
};
