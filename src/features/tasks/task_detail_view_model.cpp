#include "features/tasks/task_detail_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "features/tasks/task_pickers.h"

#include <QWidget>

#include <algorithm>

TaskDetailViewModel::TaskDetailViewModel(TasksServices services, QString taskId, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _taskId(std::move(taskId))
{ }

void TaskDetailViewModel::load()
{
    runDetached(doLoad(++_loadNumber));
}

QCoro::Task<> TaskDetailViewModel::doLoad(int number)
{
    QPointer<TaskDetailViewModel> self(this);
    _state.loading = true;
    _state.error.reset();
    Q_EMIT changed();
    const TaskService tasks = _services.tasks();
    const TeamService team = _services.team();
    const QString id = _taskId;
    try {
        QCoro::Task<std::optional<Task>> taskLoad = tasks.getTaskById(id);
        QCoro::Task<std::optional<QList<User>>> userLoad = team.getTeamMembersAsUsers();
        const std::optional<Task> task = co_await std::move(taskLoad);
        const std::optional<QList<User>> users = co_await std::move(userLoad);
        if (!self || number != _loadNumber)
            co_return;
        _state.loading = false;
        if (!task) {
            _state.error = QStringLiteral("Task not found.");
        } else {
            _state.task = task;
            _state.users = users.value_or(QList<User>());
        }
        Q_EMIT changed();
    } catch (const std::exception&) {
        if (!self || number != _loadNumber)
            co_return;
        _state.loading = false;
        _state.error = QStringLiteral("Failed to load task.");
        Q_EMIT changed();
    }
}

void TaskDetailViewModel::commitTitle(const QString& text)
{
    const QString title = text.trimmed();
    if (!_state.task || title.isEmpty() || title == _state.task->title)
        return;
    TaskUpdate update;
    update.title = title;
    runDetached(doWrite(update, QStringLiteral("Could not save the title")));
}

void TaskDetailViewModel::commitDescription(const QString& text)
{
    const QString description = text.trimmed();
    if (!_state.task || description == _state.task->description.value_or(QString()).trimmed())
        return;
    TaskUpdate update;
    update.description = description;
    runDetached(doWrite(update, QStringLiteral("Could not save the description")));
}

void TaskDetailViewModel::setPriority(const QString& priority)
{
    if (!_state.task || priority == _state.task->priority.toUpper())
        return;
    TaskUpdate update;
    update.priority = priority;
    runDetached(doWrite(update, QStringLiteral("Could not change priority")));
}

QCoro::Task<> TaskDetailViewModel::doWrite(TaskUpdate update, QString failure)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTask(id, update);
    if (!self)
        co_return;
    if (!updated)
        _services.presenter.error(failure);
    else
        load();
}

bool TaskDetailViewModel::isDone() const
{
    return _state.task && _state.task->status.toUpper() == QLatin1String("COMPLETED");
}

bool TaskDetailViewModel::offersCancel() const
{
    return _state.task && _state.task->status.toUpper() != QLatin1String("CANCELLED");
}

void TaskDetailViewModel::toggleDone()
{
    if (!_state.task)
        return;
    const bool done = isDone();
    runDetached(doStatus(done ? QStringLiteral("PENDING") : QStringLiteral("COMPLETED"),
        done ? QStringLiteral("Could not reopen") : QStringLiteral("Could not mark done")));
}

QCoro::Task<> TaskDetailViewModel::doStatus(QString status, QString failure)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTaskStatus(id, status);
    if (!self)
        co_return;
    if (!updated)
        _services.presenter.error(failure);
    else
        load();
}

void TaskDetailViewModel::cancelTask()
{
    runDetached(doCancel());
}

QCoro::Task<> TaskDetailViewModel::doCancel()
{
    QPointer<TaskDetailViewModel> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Cancel this task?");
    request.body = QStringLiteral("It closes without being marked done. You can still see it in history.");
    request.confirmLabel = QStringLiteral("Cancel task");
    request.cancelLabel = QStringLiteral("Keep it");
    const std::optional<bool> yes = co_await _services.presenter.ask(request);
    if (!self || yes != true)
        co_return;
    co_await doStatus(QStringLiteral("CANCELLED"), QStringLiteral("Could not cancel the task"));
}

void TaskDetailViewModel::deleteTask()
{
    runDetached(doDelete());
}

QCoro::Task<> TaskDetailViewModel::doDelete()
{
    QPointer<TaskDetailViewModel> self(this);
    if (!_state.task)
        co_return;
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Delete this task?");
    request.body = QLatin1Char('"') + _state.task->title
        + QStringLiteral("\" will be removed. Any steps under it go too.");
    request.confirmLabel = QStringLiteral("Delete");
    request.cancelLabel = QStringLiteral("Keep it");
    const std::optional<bool> yes = co_await _services.presenter.ask(request);
    if (!self || yes != true)
        co_return;
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const bool deleted = co_await taskService.deleteTask(id);
    if (!self)
        co_return;
    if (!deleted) {
        _services.presenter.error(QStringLiteral("Could not delete the task"));
        co_return;
    }
    _services.close(std::any(), QStringLiteral("/tasks"));
}

void TaskDetailViewModel::back()
{
    _services.close(_state.task ? std::any(*_state.task) : std::any(), QStringLiteral("/tasks"));
}

void TaskDetailViewModel::pickStatus()
{
    runDetached(doPick(0));
}

void TaskDetailViewModel::pickAssignee()
{
    runDetached(doPick(1));
}

void TaskDetailViewModel::pickDueDate()
{
    runDetached(doPick(2));
}

void TaskDetailViewModel::addDependency()
{
    runDetached(doPick(3));
}

QCoro::Task<> TaskDetailViewModel::doPick(int which)
{
    QPointer<TaskDetailViewModel> self(this);
    if (!_state.task)
        co_return;
    const Task task = *_state.task;
    const TaskPickers pickers(_services, _page);
    std::optional<Task> changedTask;
    if (which == 0) {
        changedTask = co_await pickers.pickStatus(task);
    } else if (which == 1) {
        const QList<User> members = _state.users;
        changedTask = co_await pickers.pickAssignee(task, members);
    } else if (which == 2) {
        changedTask = co_await pickers.pickDueDate(task);
    } else {
        changedTask = co_await pickers.pickDependency(task);
    }
    if (!self || !changedTask)
        co_return;
    if (which == 3) {
        // The link call answers the task as it now stands.
        _state.task = changedTask;
        Q_EMIT changed();
    } else {
        load();
    }
}

void TaskDetailViewModel::removeDependency(const TaskRef& ref)
{
    runDetached(doRemoveDependency(ref.dependencyId));
}

QCoro::Task<> TaskDetailViewModel::doRemoveDependency(QString dependencyId)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.removeDependency(id, dependencyId);
    if (!self)
        co_return;
    if (!updated) {
        _services.presenter.error(QStringLiteral("Couldn't remove the dependency"));
        co_return;
    }
    _state.task = updated;
    Q_EMIT changed();
}

void TaskDetailViewModel::toggleStep(const Task& step)
{
    runDetached(doToggleStep(step));
}

QCoro::Task<> TaskDetailViewModel::doToggleStep(Task step)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString status = step.status.toUpper() == QLatin1String("COMPLETED") ? QStringLiteral("PENDING")
                                                                               : QStringLiteral("COMPLETED");
    const QString id = step.id;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTaskStatus(id, status);
    if (!self)
        co_return;
    if (!updated)
        _services.presenter.error(QStringLiteral("Could not update the step"));
    else
        load();
}

void TaskDetailViewModel::addStep()
{
    if (_state.task && _state.task->depth >= 2) {
        _services.presenter.error(QStringLiteral("Can't nest steps any deeper."));
        return;
    }
    runDetached(doAddStep());
}

QCoro::Task<> TaskDetailViewModel::doAddStep()
{
    QPointer<TaskDetailViewModel> self(this);
    FeaturePresenter::TextPrompt prompt;
    prompt.title = QStringLiteral("Add a step");
    prompt.hint = QStringLiteral("What needs to happen?");
    prompt.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await _services.presenter.askText(prompt);
    if (!self || !text || text->trimmed().isEmpty())
        co_return;
    const QString parent = _taskId;
    const QString title = text->trimmed();
    const TaskService taskService = _services.tasks();
    const std::optional<Task> created = co_await taskService.createTask(parent, title);
    if (!self)
        co_return;
    if (!created)
        _services.presenter.error(QStringLiteral("Couldn't add the step"));
    else
        load();
}

void TaskDetailViewModel::addUpdate()
{
    runDetached(doAddUpdate());
}

QCoro::Task<> TaskDetailViewModel::doAddUpdate()
{
    QPointer<TaskDetailViewModel> self(this);
    FeaturePresenter::TextPrompt prompt;
    prompt.title = QStringLiteral("Add a note");
    prompt.hint = QStringLiteral("Jot down a note…");
    prompt.confirmLabel = QStringLiteral("Save");
    prompt.minLines = 2;
    prompt.maxLines = 6;
    const std::optional<QString> text = co_await _services.presenter.askText(prompt);
    if (!self || !text || text->trimmed().isEmpty())
        co_return;
    const QString id = _taskId;
    const QString note = text->trimmed();
    const TaskService taskService = _services.tasks();
    const std::optional<TaskHistoryEntry> entry = co_await taskService.addTaskUpdate(id, note);
    if (!self)
        co_return;
    if (!entry)
        _services.presenter.error(QStringLiteral("Could not save the note"));
    else
        load();
}

void TaskDetailViewModel::openAttachment(const Attachment& attachment)
{
    const QUrl address(attachment.url.value_or(QString()));
    const QString scheme = address.scheme().toLower();
    const bool web = address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!web || !_services.openOutside(address))
        _services.presenter.error(QStringLiteral("Could not open that file"));
}

void TaskDetailViewModel::openTask(const QString& id)
{
    runDetached(doOpenStep(id));
}

QCoro::Task<> TaskDetailViewModel::doOpenStep(QString id)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString location = QStringLiteral("/tasks/") + url_utils::pathSegment(id);
    co_await _services.push(location);
    if (self)
        load();
}

QList<TaskHistoryEntry> TaskDetailViewModel::updates() const
{
    QList<TaskHistoryEntry> out;
    if (!_state.task || !_state.task->history)
        return out;
    for (const TaskHistoryEntry& entry : *_state.task->history) {
        if (entry.isProgressNote())
            out << entry;
    }
    std::stable_sort(out.begin(), out.end(),
        [](const TaskHistoryEntry& a, const TaskHistoryEntry& b) { return a.createdAt > b.createdAt; });
    return out;
}

Json TaskDetailViewModel::serialize(const Task& task)
{
    Json envelope { { "id", task.id.toStdString() }, { "title", task.title.toStdString() },
        { "status", task.status.toStdString() } };
    if (task.description && !task.description->trimmed().isEmpty())
        envelope["description"] = task.description->toStdString();
    if (task.dueDate)
        envelope["dueDate"] = json::dateTimeText(*task.dueDate).toStdString();
    return envelope;
}

std::optional<ScreenSnapshot> TaskDetailViewModel::buildScreenSnapshot() const
{
    if (!_state.task)
        return std::nullopt;
    return ScreenSnapshot::singleEntity(
        QStringLiteral("tasks.detail"), QStringLiteral("This task"), serialize(*_state.task));
}
