#include "features/tasks/task_pickers.h"

#include "account_state/change_feed.h"
#include "data/core/task_status.h"
#include "data/core/task_vocabulary.h"

#include <QTimeZone>

const QString TaskPickers::unassignValue = QStringLiteral("__unassign__");

namespace {

// A task written through a picker reaches the other pages that show it
// (the tasks page under the task's page, the menu's counts); the page that
// asked shows the answer itself.
std::optional<Task> told(std::optional<Task> updated, const QString& id, const QObject* asker)
{
    if (updated)
        ChangeFeed::current().publish(ChangeKind::task, id, ChangeWhat::updated, asker);
    return updated;
}

} // namespace

TaskPickers::TaskPickers(TasksServices services, QObject* owner, TaskChoiceOpener at)
    : _services(std::move(services))
    , _owner(owner)
    , _at(std::move(at))
    , _hadOwner(owner != nullptr)
{ }

bool TaskPickers::ownerGone() const
{
    return _hadOwner && !_owner;
}

QList<TaskChoice> TaskPickers::statusChoices(const QString& currentStatus)
{
    const QString current = currentStatus.toUpper();
    QList<TaskChoice> choices;
    for (const char* value : { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED" }) {
        const QString v = QString::fromLatin1(value);
        choices << TaskChoice { v, formatTaskStatus(v), v == current };
    }
    return choices;
}

QList<TaskChoice> TaskPickers::assigneeChoices(
    const QList<User>& members, const std::optional<QString>& assignee)
{
    const bool unassigned = !assignee || assignee->isEmpty();
    QList<TaskChoice> choices { TaskChoice { unassignValue, QStringLiteral("Unassigned"), unassigned } };
    for (const User& member : members) {
        const QString name = member.name.value_or(QString());
        choices << TaskChoice { member.id, name.isEmpty() ? QStringLiteral("Unknown") : name,
            !unassigned && member.id == *assignee };
    }
    return choices;
}

DueDateDialog TaskPickers::dueDateDialog(const std::optional<QDateTime>& dueDate, const QDateTime& now)
{
    DueDateDialog dialog;
    dialog.first = now.date().addDays(-365);
    dialog.last = now.date().addDays(1825);
    const QDate wanted = dueDate && dueDate->isValid() ? dueDate->date() : now.date();
    dialog.initial = std::clamp(wanted, dialog.first, dialog.last);
    dialog.offersClear = dueDate.has_value();
    return dialog;
}

QDateTime TaskPickers::dueDateFor(const QDate& day)
{
    return QDateTime(day, QTime(12, 0), Qt::UTC);
}

QList<Task> TaskPickers::dependencyCandidates(const Task& task, const QList<Task>& all)
{
    QSet<QString> excluded { task.id };
    for (const Task& child : task.childTasks)
        excluded.insert(child.id);
    for (const TaskRef& ref : task.dependsOn)
        excluded.insert(ref.id);
    QList<Task> out;
    for (const Task& candidate : all) {
        if (!excluded.contains(candidate.id))
            out << candidate;
    }
    return out;
}

QList<Task> TaskPickers::matchingCandidates(const QList<Task>& candidates, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return candidates;
    QList<Task> out;
    for (const Task& t : candidates) {
        if (t.title.toLower().contains(q) || (t.description && t.description->toLower().contains(q)))
            out << t;
    }
    return out;
}

QCoro::Task<std::optional<Task>> TaskPickers::pickStatus(Task task) const
{
    const QList<TaskChoice> choices = statusChoices(task.status);
    const QString title = QStringLiteral("Status");
    const std::optional<QString> chosen = co_await _services.pick(title, choices, _at);
    if (ownerGone() || !chosen || *chosen == task.status.toUpper())
        co_return std::nullopt;
    const QString id = task.id;
    const QString status = *chosen;
    const TaskService taskService = _services.tasks();
    std::optional<Task> updated = co_await taskService.updateTaskStatus(id, status);
    if (ownerGone())
        co_return std::nullopt;
    if (!updated)
        _services.presenter.error(QStringLiteral("Could not change status"));
    co_return told(std::move(updated), id, _owner);
}

QCoro::Task<std::optional<Task>> TaskPickers::pickAssignee(Task task, QList<User> members) const
{
    if (!_services.permitted(QStringLiteral("task_management"))) {
        _services.presenter.error(QStringLiteral("You don't have permission to reassign tasks"));
        co_return std::nullopt;
    }
    const QList<TaskChoice> choices = assigneeChoices(members, task.assignedTo);
    const QString title = QStringLiteral("Assign to");
    const std::optional<QString> chosen
        = co_await _services.pick(title, choices, _at, TaskChoiceSearch::byLabel);
    if (ownerGone() || !chosen)
        co_return std::nullopt;
    const bool unassign = *chosen == unassignValue;
    const QString present = task.assignedTo.value_or(QString());
    if ((unassign && present.isEmpty()) || (!unassign && *chosen == present))
        co_return std::nullopt;
    TaskUpdate update;
    update.assignedTo = unassign ? QString() : *chosen;
    const QString id = task.id;
    const TaskService taskService = _services.tasks();
    std::optional<Task> updated = co_await taskService.updateTask(id, update);
    if (ownerGone())
        co_return std::nullopt;
    if (!updated)
        _services.presenter.error(QStringLiteral("Could not change the assignee"));
    else
        _services.presenter.success(
            unassign ? QStringLiteral("Task unassigned") : QStringLiteral("Task reassigned"));
    co_return told(std::move(updated), id, _owner);
}

QCoro::Task<std::optional<Task>> TaskPickers::pickDueDate(Task task) const
{
    const TaskClock clock = _services.now();
    const QDateTime now = clock.now().toTimeZone(clock.zone);
    const DueDateDialog dialog = dueDateDialog(task.dueDate, now);
    const DueDateAnswer answer = co_await _services.pickDueDate(dialog);
    if (ownerGone() || answer.kind == DueDateAnswer::Kind::cancelled)
        co_return std::nullopt;
    TaskUpdate update;
    if (answer.kind == DueDateAnswer::Kind::cleared)
        update.clearDueDate = true;
    else
        update.dueDate = dueDateFor(answer.day);
    const QString id = task.id;
    const TaskService taskService = _services.tasks();
    std::optional<Task> updated = co_await taskService.updateTask(id, update);
    if (ownerGone())
        co_return std::nullopt;
    if (!updated)
        _services.presenter.error(answer.kind == DueDateAnswer::Kind::cleared
                ? QStringLiteral("Could not clear due date")
                : QStringLiteral("Could not set due date"));
    co_return told(std::move(updated), id, _owner);
}

QCoro::Task<std::optional<Task>> TaskPickers::pickDependency(Task task) const
{
    const TaskService taskService = _services.tasks();
    const std::optional<QList<Task>> all = co_await taskService.getAllUserTasks();
    if (ownerGone())
        co_return std::nullopt;
    if (!all) {
        _services.presenter.error(QStringLiteral("Couldn't load your tasks"));
        co_return std::nullopt;
    }
    const QList<Task> candidates = dependencyCandidates(task, *all);
    if (candidates.isEmpty()) {
        _services.presenter.error(QStringLiteral("No other tasks to link"));
        co_return std::nullopt;
    }
    QList<TaskChoice> choices;
    for (const Task& candidate : candidates) {
        QString label = candidate.title;
        if (const std::optional<QString> due = formatTaskDueDate(candidate.dueDate, _services.now()))
            label += QStringLiteral(" · ") + *due;
        TaskChoice choice { candidate.id, label, false };
        // The search reads the title and the description.
        choice.searchText = candidate.title + QLatin1Char('\n') + candidate.description.value_or(QString());
        choices << choice;
    }
    const QString title = QStringLiteral("Wait on which task?");
    const std::optional<QString> chosen
        = co_await _services.pick(title, choices, _at, TaskChoiceSearch::byTitleOrDescription);
    if (ownerGone() || !chosen)
        co_return std::nullopt;
    const QString id = task.id;
    const QString other = *chosen;
    std::optional<Task> updated = co_await taskService.addDependency(id, other);
    if (ownerGone())
        co_return std::nullopt;
    if (!updated)
        _services.presenter.error(QStringLiteral("Couldn't add the dependency"));
    co_return told(std::move(updated), id, _owner);
}
