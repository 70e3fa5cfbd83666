#include "data/dashboard/task_state_provider.h"

#include "base/debug_print.h"
#include "net/dio_client.h"

#include <QPointer>

TaskTreeEntry TaskTreeEntry::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "task"));
    TaskTreeEntry entry;
    entry.id = read.string("id");
    if (const Json* count = read.raw("childCount"); count && count->is_number())
        entry.childCount = count->is_number_integer() ? int(count->get<qint64>()) : int(count->get<double>());
    if (const Json* children = read.raw("childTasks"); children && children->is_array()) {
        for (const Json& child : *children) {
            if (child.is_object())
                entry.childTasks << fromJson(child);
        }
    }
    entry.json = json;
    return entry;
}

TaskTreeEntry TaskTreeEntry::withChildCount(int count) const
{
    TaskTreeEntry copy = *this;
    copy.childCount = count;
    copy.json["childCount"] = count;
    return copy;
}

TaskChildrenService::TaskChildrenService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QList<TaskTreeEntry>> TaskChildrenService::fetchChildren(QString parentId) const
{
    DioClient& client = *_client;
    QList<TaskTreeEntry> children;
    try {
        RequestOptions options;
        options.query.append({ QStringLiteral("parentTaskId"), parentId });
        const HttpResponse response = co_await client.get(QStringLiteral("/tasks"), options);
        const Json* data = response.hasObjectBody() ? json::find(response.body(), "data") : nullptr;
        if (data && data->is_array()) {
            for (const Json& element : *data) {
                if (element.is_object())
                    children << TaskTreeEntry::fromJson(element);
            }
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[TaskService] Failed to fetch children of ") + parentId
            + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        children.clear();
    }
    co_return children;
}

TaskStateProvider::TaskStateProvider(FetchChildren fetch, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
{ }

void TaskStateProvider::cacheTasks(const QList<TaskTreeEntry>& tasks)
{
    for (const TaskTreeEntry& task : tasks)
        _tasks.insert(task.id, task);
    Q_EMIT changed();
}

void TaskStateProvider::cacheTask(const TaskTreeEntry& task)
{
    _tasks.insert(task.id, task);
    for (const TaskTreeEntry& child : task.childTasks)
        _tasks.insert(child.id, child);
    Q_EMIT changed();
}

std::optional<TaskTreeEntry> TaskStateProvider::getCachedTask(const QString& id) const
{
    const auto it = _tasks.constFind(id);
    return it == _tasks.constEnd() ? std::nullopt : std::optional(it.value());
}

std::optional<QList<TaskTreeEntry>> TaskStateProvider::getCachedChildren(const QString& id) const
{
    const auto it = _children.constFind(id);
    return it == _children.constEnd() ? std::nullopt : std::optional(it.value());
}

QCoro::Task<> TaskStateProvider::toggleExpanded(QString id)
{
    if (_expanded.contains(id)) {
        _expanded.remove(id);
        Q_EMIT changed();
        co_return;
    }
    _expanded.insert(id);
    Q_EMIT changed();
    if (!_children.contains(id))
        co_await loadChildren(id);
}

QCoro::Task<QList<TaskTreeEntry>> TaskStateProvider::loadChildren(QString id)
{
    if (_loading.contains(id))
        co_return _children.value(id);
    QPointer<TaskStateProvider> guard(this);
    _loading.insert(id);
    Q_EMIT changed();
    std::exception_ptr failure;
    QList<TaskTreeEntry> children;
    try {
        children = co_await _fetch(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page closed meanwhile: nobody is left to tell.
    if (!guard)
        co_return children;
    if (!failure) {
        _children.insert(id, children);
        for (const TaskTreeEntry& child : children)
            _tasks.insert(child.id, child);
        if (const auto parent = _tasks.constFind(id);
            parent != _tasks.constEnd() && parent->childCount != children.size())
            _tasks.insert(id, parent->withChildCount(int(children.size())));
    }
    _loading.remove(id);
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
    co_return children;
}

void TaskStateProvider::reset()
{
    _tasks.clear();
    _expanded.clear();
    _children.clear();
    _loading.clear();
    Q_EMIT changed();
}
