#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/account/user.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/dashboard/task_state_provider.h"
#include "data/planning/task.h"
#include "data/planning/task_sort_options.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/tasks_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What one load of the tasks page reads: the leader's tasks and the team.
struct TasksAndTeam {
    QList<Task> tasks;
    QList<User> members;
};

struct TasksPageState {
    Loadable<TasksAndTeam> loaded;
    TaskFilters filters;
    TaskSortOption sort = TaskSortOption::dueDate;
    bool ascending = true;
    std::optional<bool> boardChosen; // none: the width decides
    KanbanDimension dimension = KanbanDimension::byStatus;
    int boardColumn = 0; // the column in view on a narrow board
    QSet<QString> updating; // cards whose status change is in flight
};

// The tasks page ("/tasks"): loads the tasks and the team, filters and
// sorts them, keeps the view and the board's grouping in the preferences,
// applies the tasks the cards and pickers hand back and opens a task.
// One row of the task list: a task at its depth (0 for a task of the
// section, one more per step level), or the placeholder of steps loading.
struct TaskListRow {
    std::optional<Task> task;
    int depth = 0;
    bool loading = false;
};

// Owns the row cache the list reads, reset on every refresh.
class TasksPageViewModel : public StateViewModel<TasksPageState> {
    Q_OBJECT
public:
    static inline const QString viewModeKey = QStringLiteral("tasks_view_mode");
    static inline const QString dimensionKey = QStringLiteral("tasks_kanban_dimension_v2");
    static constexpr int boardMinWidth = 900;

    explicit TasksPageViewModel(TasksServices services, QObject* parent = nullptr);

    // The page the pickers and toasts stand over.
    // Reads the stored view and grouping, then loads.
    void start();
    void load();
    // The loaded tasks in server order, and the team.
    QList<Task> tasks() const { return _state.loaded.valueOr().tasks; }
    QList<User> members() const { return _state.loaded.valueOr().members; }
    // Forgets expanded rows and loaded steps, then loads.
    void refresh();

    TaskStateProvider& rows() { return *_rows; }
    const TaskStateProvider& rows() const { return *_rows; }
    // The row's freshest copy of a task.
    Task rowTask(const Task& task) const;

    // A section's rows: each task as the row cache holds it, then, while it
    // is expanded, its loaded steps the same way one level deeper (to any
    // depth), or one loading row while they are on their way.
    QList<TaskListRow> flattenRows(const QList<Task>& tasks) const;

    // The loaded tasks, filtered and sorted.
    QList<Task> processedTasks() const;
    // Every effective tag of every loaded task once, most used first, equal
    // counts in character-code order.
    QStringList availableTags() const;
    // "Status: 2 · Priority: 1 · Assignee: 1 · Overdue"; tags are not named.
    QString filterSummary() const;
    // The filter button's dot: filters, or a sort other than due date.
    bool filterButtonLit() const;
    bool showsBoard(int windowWidth) const;
    void toggleView(int windowWidth);
    QList<TaskBoardColumn> boardColumns() const;
    void setDimension(KanbanDimension dimension);
    void setBoardColumn(int index);

    void setFilters(const TaskFilters& filters);
    void setSort(TaskSortOption option);
    void setAscending(bool ascending);
    void clearFilters();

    // A task the server handed back replaces the loaded one with its id.
    void applyChangedTask(const Task& task);
    // Pushes the task's page; a task handed back is applied, anything else
    // reloads.
    void openTask(const QString& id);

    // The card's box: a stuck task keeps its status (info toast); a done
    // one goes back to "PENDING", any other to "COMPLETED".
    void toggleCompletion(const Task& task);
    // The card's status menu. An answer without a task keeps the old status
    // and shows "Failed to update status".
    void changeStatus(const Task& task, const QString& status);
    // The status and assignee lists open at `at` (what was tapped), else
    // the seam's popup.
    void pickStatus(const Task& task, TaskChoiceOpener at = {});
    void pickAssignee(const Task& task, TaskChoiceOpener at = {});
    void pickDueDate(const Task& task);

    ScreenSnapshot buildScreenSnapshot() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doOpen(QString id);
    // The tasks another page changed, read one by one into the rows.
    QCoro::Task<> patchTasks(QStringList ids);
    QCoro::Task<> doChangeStatus(Task task, QString status);
    QCoro::Task<> doPick(Task task, int which, TaskChoiceOpener at);
    void emitChanged() { Q_EMIT changed(); }

    TasksServices _services;
    TaskStateProvider* _rows;
};
