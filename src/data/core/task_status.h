#pragma once

#include <QString>

// The kinds of task status the task views tell apart; the wire values are
// compared without regard to letter case.
enum class TaskStatusKind {
    pending, // "PENDING"
    inProgress, // "IN_PROGRESS"
    blocked, // "BLOCKED"
    done, // "COMPLETED" or "DONE"
    cancelled, // "CANCELLED"
    other, // anything else
};

TaskStatusKind taskStatusKind(const QString& status);

// The label of a task status: "Not started", "Working on it", "Stuck",
// "Done", "Cancelled"; any other value with "_" replaced by blanks and each
// word capitalised ("waiting_on_client" gives "Waiting On Client").
QString formatTaskStatus(const QString& status);
