#include "features/tasks/tasks_page_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/core/task_status.h"
#include "features/tasks/task_pickers.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

TaskTreeEntry treeEntry(const Task& task)
{
    return TaskTreeEntry::fromJson(task.toJson());
}

} // namespace

TasksPageViewModel::TasksPageViewModel(TasksServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    // A task written on another page (its own page above this one): the
    // tasks it changed are read into the rows; one created or deleted, or
    // a change naming none, reads the list again.
    ChangeFeed::current().subscribe(this, { ChangeKind::task }, [this](const ChangeBatch& batch) {
        QStringList updated = batch.ids(ChangeKind::task, ChangeWhat::updated);
        bool whole = false;
        for (const Change& change : batch.changes)
            whole = whole || change.id.isEmpty() || change.what != ChangeWhat::updated;
        if (whole)
            refresh();
        else
            runDetached(patchTasks(std::move(updated)));
    });
    const TasksServices fetchServices = _services;
    _rows = new TaskStateProvider(
        [fetchServices](QString parentId) -> QCoro::Task<QList<TaskTreeEntry>> {
            const TaskService taskService = fetchServices.tasks();
            const QList<Task> children = co_await taskService.fetchChildren(parentId);
            QList<TaskTreeEntry> entries;
            for (const Task& child : children)
                entries << treeEntry(child);
            co_return entries;
        },
        this);
    connect(_rows, &TaskStateProvider::changed, this, &TasksPageViewModel::emitChanged);
}

void TasksPageViewModel::start()
{
    if (const std::optional<QString> mode = _services.preference(viewModeKey))
        _state.boardChosen = *mode == QLatin1String("grid");
    if (const std::optional<QString> stored = _services.preference(dimensionKey)) {
        if (const std::optional<KanbanDimension> dimension = kanbanDimensionFromStored(*stored))
            _state.dimension = *dimension;
    }
    load();
}

void TasksPageViewModel::load()
{
    runDetached(doLoad());
}

void TasksPageViewModel::refresh()
{
    _rows->reset();
    load();
}

namespace {

QCoro::Task<TasksAndTeam> tasksAndTeam(TaskService tasks, TeamService team)
{
    try {
        QCoro::Task<std::optional<QList<Task>>> taskLoad = tasks.getAllUserTasks();
        QCoro::Task<std::optional<QList<User>>> memberLoad = team.getTeamMembersAsUsers();
        const std::optional<QList<Task>> loaded = co_await std::move(taskLoad);
        const std::optional<QList<User>> members = co_await std::move(memberLoad);
        co_return TasksAndTeam { loaded.value_or(QList<Task>()), members.value_or(QList<User>()) };
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("❌ [TasksPage] Error loading data: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace

QCoro::Task<> TasksPageViewModel::doLoad()
{
    debugPrint(QStringLiteral("📋 [TasksPage] Loading tasks and team members..."));
    QCoro::Task<TasksAndTeam> task = tasksAndTeam(_services.tasks(), _services.team());
    const Loadable<TasksAndTeam>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Failed to load tasks"); };
    // A newer load decides; the page may be gone.
    const Loadable<TasksAndTeam>::Changed changed = changedCallback([this] {
        if (_state.loaded.isLoaded()) {
            QList<TaskTreeEntry> entries;
            for (const Task& task : std::as_const(_state.loaded.value()->tasks))
                entries << treeEntry(task);
            _rows->cacheTasks(entries);
        }
    });
    if (co_await _state.loaded.run(this, std::move(task), describe, changed) && _state.loaded.isLoaded())
        debugPrint(QStringLiteral("📋 [TasksPage] Loaded %1 tasks and %2 team members")
                       .arg(_state.loaded.value()->tasks.size())
                       .arg(_state.loaded.value()->members.size()));
}

Task TasksPageViewModel::rowTask(const Task& task) const
{
    if (const std::optional<TaskTreeEntry> cached = _rows->getCachedTask(task.id)) {
        try {
            return Task::fromJson(cached->json);
        } catch (const std::exception&) { }
    }
    return task;
}

QList<TaskListRow> TasksPageViewModel::flattenRows(const QList<Task>& tasks) const
{
    QList<TaskListRow> rows;
    std::function<void(const Task&, int)> add = [&](const Task& given, int depth) {
        const Task task = rowTask(given);
        rows << TaskListRow { task, depth, false };
        if (!_rows->isExpanded(task.id))
            return;
        if (const std::optional<QList<TaskTreeEntry>> children = _rows->getCachedChildren(task.id)) {
            for (const TaskTreeEntry& child : *children) {
                try {
                    add(Task::fromJson(child.json), depth + 1);
                } catch (const std::exception&) { }
            }
        } else if (_rows->isLoadingChildren(task.id)) {
            rows << TaskListRow { std::nullopt, depth + 1, true };
        }
    };
    for (const Task& task : tasks)
        add(task, 0);
    return rows;
}

QList<Task> TasksPageViewModel::processedTasks() const
{
    return sortTasks(filterTasks(tasks(), _state.filters, _services.now()), _state.sort, _state.ascending);
}

QStringList TasksPageViewModel::availableTags() const
{
    QHash<QString, int> counts;
    const QList<Task> all = tasks();
    for (const Task& task : all) {
        QSet<QString> seen;
        for (const QString& tag : task.effectiveTags) {
            if (!seen.contains(tag)) {
                seen.insert(tag);
                ++counts[tag];
            }
        }
    }
    QStringList tags = counts.keys();
    std::sort(tags.begin(), tags.end(), [&counts](const QString& a, const QString& b) {
        if (counts[a] != counts[b])
            return counts[a] > counts[b];
        return a < b;
    });
    return tags;
}

QString TasksPageViewModel::filterSummary() const
{
    const TaskFilters& f = _state.filters;
    QStringList parts;
    if (!f.statuses.isEmpty())
        parts << QStringLiteral("Status: ") + QString::number(f.statuses.size());
    if (!f.priorities.isEmpty())
        parts << QStringLiteral("Priority: ") + QString::number(f.priorities.size());
    if (f.assigneeId)
        parts << QStringLiteral("Assignee: 1");
    if (f.dueDateFilter != TaskDueDateFilter::all)
        parts << taskDueDateFilterLabel(f.dueDateFilter);
    return parts.join(QStringLiteral(" · "));
}

bool TasksPageViewModel::filterButtonLit() const
{
    return _state.filters.hasActiveFilters() || _state.sort != TaskSortOption::dueDate;
}

bool TasksPageViewModel::showsBoard(int windowWidth) const
{
    return _state.boardChosen.value_or(windowWidth >= boardMinWidth);
}

void TasksPageViewModel::toggleView(int windowWidth)
{
    const bool board = !showsBoard(windowWidth);
    _state.boardChosen = board;
    Q_EMIT changed();
    _services.storePreference(viewModeKey, board ? QStringLiteral("grid") : QStringLiteral("list"));
}

QList<TaskBoardColumn> TasksPageViewModel::boardColumns() const
{
    return buildBoardColumns(processedTasks(), _state.dimension);
}

void TasksPageViewModel::setDimension(KanbanDimension dimension)
{
    if (dimension == _state.dimension)
        return;
    _state.dimension = dimension;
    _state.boardColumn = boardColumnInView(_state.boardColumn, int(boardColumns().size()));
    Q_EMIT changed();
    _services.storePreference(dimensionKey, kanbanDimensionStoredValue(dimension));
}

void TasksPageViewModel::setBoardColumn(int index)
{
    update(&TasksPageState::boardColumn, boardColumnInView(index, int(boardColumns().size())));
}

void TasksPageViewModel::setFilters(const TaskFilters& filters)
{
    update(&TasksPageState::filters, filters);
}

void TasksPageViewModel::setSort(TaskSortOption option)
{
    update(&TasksPageState::sort, option);
}

void TasksPageViewModel::setAscending(bool ascending)
{
    update(&TasksPageState::ascending, ascending);
}

void TasksPageViewModel::clearFilters()
{
    setFilters(TaskFilters());
}

void TasksPageViewModel::applyChangedTask(const Task& task)
{
    if (!_state.loaded.value())
        return;
    for (Task& loaded : _state.loaded.value()->tasks) {
        if (loaded.id == task.id) {
            loaded = task;
            Q_EMIT changed();
            break;
        }
    }
    _rows->cacheTask(treeEntry(task));
}

void TasksPageViewModel::openTask(const QString& id)
{
    runDetached(doOpen(id));
}

QCoro::Task<> TasksPageViewModel::doOpen(QString id)
{
    // What changes there reaches this page through the change feed.
    const QString location = QStringLiteral("/tasks/") + url_utils::pathSegment(id);
    co_await _services.push(location);
}

QCoro::Task<> TasksPageViewModel::patchTasks(QStringList ids)
{
    QPointer<TasksPageViewModel> self(this);
    const TaskService taskService = _services.tasks();
    for (const QString& id : ids) {
        const std::optional<Task> task = co_await taskService.getTaskById(id);
        if (!self)
            co_return;
        if (task)
            applyChangedTask(*task);
    }
}

void TasksPageViewModel::toggleCompletion(const Task& task)
{
    if (_state.updating.contains(task.id))
        return;
    const QString status = task.status.toUpper();
    if (status == QLatin1String("BLOCKED")) {
        _services.presenter.info(QStringLiteral("Change status from the badge to keep the blocker context"));
        return;
    }
    changeStatus(
        task, status == QLatin1String("COMPLETED") ? QStringLiteral("PENDING") : QStringLiteral("COMPLETED"));
}

void TasksPageViewModel::changeStatus(const Task& task, const QString& status)
{
    if (_state.updating.contains(task.id) || status.toUpper() == task.status.toUpper())
        return;
    runDetached(doChangeStatus(task, status));
}

QCoro::Task<> TasksPageViewModel::doChangeStatus(Task task, QString status)
{
    QPointer<TasksPageViewModel> self(this);
    _state.updating.insert(task.id);
    Q_EMIT changed();
    const QString id = task.id;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTaskStatus(id, status);
    if (!self)
        co_return;
    _state.updating.remove(id);
    if (updated) {
        applyChangedTask(*updated);
        ChangeFeed::current().publish(ChangeKind::task, updated->id, ChangeWhat::updated, this);
    } else {
        debugPrint(QStringLiteral("Failed to update task status: no task in the answer"));
        _services.presenter.error(QStringLiteral("Failed to update status"));
    }
    Q_EMIT changed();
}

void TasksPageViewModel::pickStatus(const Task& task, TaskChoiceOpener at)
{
    runDetached(doPick(task, 0, std::move(at)));
}

void TasksPageViewModel::pickAssignee(const Task& task, TaskChoiceOpener at)
{
    runDetached(doPick(task, 1, std::move(at)));
}

void TasksPageViewModel::pickDueDate(const Task& task)
{
    runDetached(doPick(task, 2, {}));
}

QCoro::Task<> TasksPageViewModel::doPick(Task task, int which, TaskChoiceOpener at)
{
    QPointer<TasksPageViewModel> self(this);
    const TaskPickers pickers(_services, this, at);
    std::optional<Task> changedTask;
    if (which == 0) {
        changedTask = co_await pickers.pickStatus(task);
    } else if (which == 1) {
        const QList<User> members = this->members();
        changedTask = co_await pickers.pickAssignee(task, members);
    } else {
        changedTask = co_await pickers.pickDueDate(task);
    }
    if (self && changedTask)
        applyChangedTask(*changedTask);
}

ScreenSnapshot TasksPageViewModel::buildScreenSnapshot() const
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("tasks.list");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    const QList<Task> shown = processedTasks();
    ScreenSnapshotModule module;
    module.title = QStringLiteral("Tasks");
    if (shown.isEmpty()) {
        module.moduleId = QStringLiteral("tasks.empty");
        module.itemCount = 0;
        module.summary = QStringLiteral("No tasks yet.");
    } else {
        module.moduleId = QStringLiteral("tasks.list");
        module.itemCount = shown.size();
        QStringList labels;
        QHash<QString, int> counts;
        Json list = Json::array();
        for (const Task& task : shown) {
            const QString label = formatTaskStatus(task.status);
            if (!counts.contains(label))
                labels << label;
            ++counts[label];
            Json entry { { "id", task.id.toStdString() }, { "title", task.title.toStdString() },
                { "status", task.status.toStdString() } };
            if (task.assignedToName)
                entry["assignedTo"] = task.assignedToName->toStdString();
            if (task.dueDate)
                entry["dueDate"] = json::dateTimeText(*task.dueDate).toStdString();
            list.push_back(entry);
        }
        QStringList parts;
        for (const QString& label : labels)
            parts << QString::number(counts[label]) + QLatin1Char(' ') + label;
        module.summary = parts.join(QStringLiteral(", "));
        module.envelope = Json { { "tasks", list } };
    }
    snapshot.modules << module;
    return snapshot;
}
