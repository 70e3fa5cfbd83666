#include "features/tasks/task_filter_sheet.h"

bool TaskFilterSheetModel::showsClearAll() const
{
    return filters.hasActiveFilters() || sort != TaskSortOption::dueDate;
}

void TaskFilterSheetModel::tapSort(TaskSortOption option)
{
    if (option == sort) {
        ascending = !ascending;
        return;
    }
    sort = option;
    ascending = true;
}

namespace {
void toggle(QSet<QString>& set, const QString& value)
{
    if (set.contains(value))
        set.remove(value);
    else
        set.insert(value);
}
} // namespace

void TaskFilterSheetModel::toggleStatus(const QString& status)
{
    toggle(filters.statuses, status);
}

void TaskFilterSheetModel::togglePriority(const QString& priority)
{
    toggle(filters.priorities, priority);
}

void TaskFilterSheetModel::setDueDateFilter(TaskDueDateFilter filter)
{
    filters.dueDateFilter = filter;
}

void TaskFilterSheetModel::toggleTag(const QString& tag)
{
    toggle(filters.tags, tag);
}

void TaskFilterSheetModel::chooseAssignee(const QString& userId)
{
    filters.assigneeId = userId;
}

void TaskFilterSheetModel::clearAssignee()
{
    filters = filters.copyWith({ .clearAssignee = true });
}

void TaskFilterSheetModel::clearAll()
{
    filters = TaskFilters();
    sort = TaskSortOption::dueDate;
    ascending = true;
}

QString TaskFilterSheetModel::statusChipLabel(const QString& status)
{
    QStringList words = QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

TaskFilterSheetModel::MemberRows TaskFilterSheetModel::memberRows(const QList<User>& members) const
{
    MemberRows rows;
    const QString query = search.toLower();
    int matches = 0;
    for (const User& member : members) {
        const bool match = query.isEmpty() || (member.name && member.name->toLower().contains(query));
        if (!match)
            continue;
        if (++matches <= shownMembers)
            rows.shown << member;
    }
    rows.more = std::max(0, matches - shownMembers);
    return rows;
}
