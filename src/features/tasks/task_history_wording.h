#pragma once

#include "data/core/task_vocabulary.h"
#include "data/planning/task.h"

#include <QString>

// How the task page tells its history and notes.
namespace task_history {

// The trimmed user name, or "Someone".
QString author(const TaskHistoryEntry& entry);
// "Ann changed the status to 'Stuck'", "Someone moved the deadline to
// Tomorrow", "Ben updated this"...
QString sentence(const TaskHistoryEntry& entry, const TaskClock& clock = TaskClock::system());
// "Ann · 3h ago".
QString noteByline(const TaskHistoryEntry& entry);

} // namespace task_history
