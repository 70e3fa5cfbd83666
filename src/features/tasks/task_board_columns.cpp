#include "features/tasks/task_board_columns.h"

#include "data/core/task_status.h"
#include "ui/kit/kit_swipe.h"

#include <QHash>

#include <algorithm>

namespace {

QList<TaskBoardColumn> byKeys(
    const QList<Task>& tasks, const std::function<QStringList(const Task&)>& keysOf, const QString& catchAll)
{
    QHash<QString, int> index;
    QList<TaskBoardColumn> columns;
    TaskBoardColumn rest { catchAll, std::nullopt, {} };
    for (const Task& task : tasks) {
        const QStringList keys = keysOf(task);
        if (keys.isEmpty()) {
            rest.tasks << task;
            continue;
        }
        for (const QString& key : keys) {
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                it = index.insert(key, int(columns.size()));
                columns << TaskBoardColumn { key, std::nullopt, {} };
            }
            // A tag listed twice on one task puts it in its column once.
            QList<Task>& list = columns[*it].tasks;
            if (list.isEmpty() || list.last().id != task.id)
                list << task;
        }
    }
    std::sort(columns.begin(), columns.end(), [](const TaskBoardColumn& a, const TaskBoardColumn& b) {
        if (a.tasks.size() != b.tasks.size())
            return a.tasks.size() > b.tasks.size();
        return a.label < b.label;
    });
    if (!rest.tasks.isEmpty())
        columns << rest;
    return columns;
}

} // namespace

QList<TaskBoardColumn> buildBoardColumns(const QList<Task>& tasks, KanbanDimension dimension)
{
    switch (dimension) {
    case KanbanDimension::byStatus: {
        QList<TaskBoardColumn> columns;
        for (const char* value : { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED", "CANCELLED" }) {
            const QString status = QString::fromLatin1(value);
            TaskBoardColumn column { formatTaskStatus(status), taskStatusTone(status), {} };
            for (const Task& task : tasks) {
                if (task.status.toUpper() == status)
                    column.tasks << task;
            }
            columns << column;
        }
        return columns;
    }
    case KanbanDimension::byTag:
        return byKeys(
            tasks, [](const Task& t) { return t.effectiveTags; }, QStringLiteral("Untagged"));
    case KanbanDimension::byAssignee:
        return byKeys(
            tasks,
            [](const Task& t) -> QStringList {
                if (t.assignedToName && !t.assignedToName->trimmed().isEmpty())
                    return { *t.assignedToName };
                if (t.assignedTo && !t.assignedTo->trimmed().isEmpty())
                    return { *t.assignedTo };
                return {};
            },
            QStringLiteral("Unassigned"));
    }
    return {};
}

int boardColumnInView(int storedIndex, int columnCount)
{
    if (columnCount <= 0)
        return 0;
    return std::clamp(storedIndex, 0, columnCount - 1);
}

int boardColumnAfterSwipe(int current, int columnCount, qreal dx, qreal dy, qreal threshold)
{
    if (columnCount <= 0)
        return 0;
    return std::clamp(current + KitSwipe::stepOf(dx, dy, threshold), 0, columnCount - 1);
}
