#pragma once

#include "data/account/user.h"
#include "features/tasks/task_filter_sheet.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

class QWidget;

// The "Filter & Sort" sheet in the window of `over`: chips for the sort,
// statuses, priorities, due date window, the first eight of `tags` and the
// assignee among `members` (with a search), editing a working copy of
// `model`, rebuilt after every tap. Gives the copy on "Apply", nothing when
// the sheet is dismissed.
QCoro::Task<std::optional<TaskFilterSheetModel>> showTaskFilterSheet(
    const QWidget* over, TaskFilterSheetModel model, QStringList tags, QList<User> members);
