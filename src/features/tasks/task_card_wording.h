#pragma once

#include "data/account/user.h"
#include "data/core/task_vocabulary.h"
#include "data/planning/task.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a task card says besides the task's own texts.
namespace task_card {

// How long ago a completed task was last updated: "Just now", "12m ago",
// "3h ago", "6d ago" (whole units, truncated), from 7 days on the due-date
// label of that day ("5 Mar").
QString completedAgo(const QDateTime& updatedAt, const TaskClock& clock);

// The assignee chip: one upper-cased letter of the assigned member's name,
// else of the task's assignee name, else "U"; the shown name, else
// "Unassigned". An empty name counts as none.
struct AssigneeFace {
    QString letter;
    QString name;
    bool assigned = false;
};
AssigneeFace assigneeFace(const Task& task, const QList<User>& members);

} // namespace task_card

// What the task page's meta strip shows for the status and the priority
// (any letter case): the kit tone of each chip and the priority's word.
namespace task_meta {

enum class Tone { neutral, info, success, warning, critical };

// "IN_PROGRESS" warning, "BLOCKED" critical, "COMPLETED" success,
// "CANCELLED" neutral, any other status info.
Tone statusTone(const QString& status);
// "High" for "HIGH", "Low" for "LOW", "Medium" for any other value.
QString priorityLabel(const QString& priority);
// "HIGH" warning, "LOW" neutral, any other value info.
Tone priorityTone(const QString& priority);

// The "Assigned to" field: "Yourself" for no assignee or the signed-in
// user, else the server's name for the assignee, else the name (or e-mail)
// of the team member with that id, else "Assigned". Ids and names trimmed.
QString assigneeText(const Task& task, const QList<User>& users, const QString& selfId);

} // namespace task_meta
