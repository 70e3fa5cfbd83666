#pragma once

#include "data/account/user.h"
#include "data/core/task_vocabulary.h"
#include "data/planning/task_sort_options.h"

#include <QList>
#include <QString>
#include <QStringList>

// The working copy the filter sheet edits; it reaches the page only on
// "Apply".
struct TaskFilterSheetModel {
    TaskFilters filters;
    TaskSortOption sort = TaskSortOption::dueDate;
    bool ascending = true;
    QString search; // the assignee search, as typed

    static inline const QStringList statusValues { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED",
        "CANCELLED" };
    static inline const QStringList priorityValues { "HIGH", "MEDIUM", "LOW" };
    static constexpr int shownMembers = 10;

    // "Clear All" shows while filters are active or the sort is not the due
    // date (the direction alone does not count).
    bool showsClearAll() const;
    // The chosen chip flips the direction; another one is chosen ascending.
    void tapSort(TaskSortOption option);
    void toggleStatus(const QString& status);
    void togglePriority(const QString& priority);
    void setDueDateFilter(TaskDueDateFilter filter);
    void toggleTag(const QString& tag);
    void chooseAssignee(const QString& userId);
    void clearAssignee();
    void clearAll();

    // "In Progress": the value's words with capitals.
    static QString statusChipLabel(const QString& status);

    struct MemberRows {
        QList<User> shown; // at most ten, in the given order
        int more = 0; // matches beyond the tenth
    };
    // Members whose name holds the search (any case); a blank search
    // matches all, a member without a name only the empty search.
    MemberRows memberRows(const QList<User>& members) const;
};
