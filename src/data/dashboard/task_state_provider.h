#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DioClient;

// The few fields of a task the task tree needs, read from the task's JSON
// (the whole object is kept for the row to show).
struct TaskTreeEntry {
    QString id;
    int childCount = 0;
    QList<TaskTreeEntry> childTasks; // the children the server embedded
    Json json = Json::object();

    // Throws json::TypeError for an "id" that is not a text.
    static TaskTreeEntry fromJson(const Json& json);
    TaskTreeEntry withChildCount(int count) const;
};

// The children of a task from the server. Never fails: any failure is
// logged and gives an empty list.
class TaskChildrenService {
public:
    explicit TaskChildrenService(DioClient* client);
    QCoro::Task<QList<TaskTreeEntry>> fetchChildren(QString parentId) const;

private:
    DioClient* _client;
};

// The task tree of one tasks page: the tasks known so far, the expanded
// rows, the children fetched per parent and the parents loading them. Made
// by the page and gone with it; changed() follows every change.
class TaskStateProvider : public QObject {
    Q_OBJECT
public:
    using FetchChildren = std::function<QCoro::Task<QList<TaskTreeEntry>>(QString parentId)>;

    explicit TaskStateProvider(FetchChildren fetch, QObject* parent = nullptr);

    void cacheTasks(const QList<TaskTreeEntry>& tasks);
    // The task and its embedded children (not as the parent's fetched children).
    void cacheTask(const TaskTreeEntry& task);
    std::optional<TaskTreeEntry> getCachedTask(const QString& id) const;
    std::optional<QList<TaskTreeEntry>> getCachedChildren(const QString& id) const;
    bool isExpanded(const QString& id) const { return _expanded.contains(id); }
    bool isLoadingChildren(const QString& id) const { return _loading.contains(id); }

    // Collapses, or expands and loads the children once; a failed load
    // reaches the caller and leaves the row expanded.
    QCoro::Task<> toggleExpanded(QString id);
    // While a load for `id` runs, answers the cached children (or none) at once.
    QCoro::Task<QList<TaskTreeEntry>> loadChildren(QString id);
    void reset();

Q_SIGNALS:
    void changed();

private:
    FetchChildren _fetch;
    QHash<QString, TaskTreeEntry> _tasks;
    QSet<QString> _expanded;
    QHash<QString, QList<TaskTreeEntry>> _children;
    QSet<QString> _loading;
};
