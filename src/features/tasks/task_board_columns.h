#pragma once

#include "data/core/task_vocabulary.h"
#include "data/planning/task.h"

#include <QList>
#include <QString>

#include <optional>

// One column of the board; only status columns have a tone.
struct TaskBoardColumn {
    QString label;
    std::optional<TaskTone> tone;
    QList<Task> tasks; // in the order given
};

// The board's columns for a grouping.
// - By status: the five statuses in order, empty ones too; any other status
//   ("DONE", "ON_HOLD") is in no column.
// - By tag: one column per distinct effective tag (exact match), a task in
//   every column of its tags; "Untagged" last.
// - By assignee: by the assignee's name, else id (blank counts as none), as
//   the task carries it; "Unassigned" last.
// Tag and assignee columns run by size, most first, then by label in
// character-code order; the catch-all only when it has tasks.
QList<TaskBoardColumn> buildBoardColumns(const QList<Task>& tasks, KanbanDimension dimension);

// The column in view after a regrouping: the stored index, limited to the
// last column.
int boardColumnInView(int storedIndex, int columnCount);

// The column a horizontal swipe of (dx, dy) pixels lands on: the kit's
// swipe step (a drag at least `threshold` wide and wider than tall moves one
// column, a left drag to the next one), held within the columns.
int boardColumnAfterSwipe(int current, int columnCount, qreal dx, qreal dy, qreal threshold);
