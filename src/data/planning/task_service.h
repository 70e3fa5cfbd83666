#pragma once

#include "data/planning/planning_client.h"
#include "data/planning/task.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a task update changes; members left unset are not sent.
struct TaskUpdate {
    std::optional<QString> title {};
    std::optional<QString> description {};
    std::optional<QDateTime> dueDate {}; // sent as held: a local time without a zone suffix
    bool clearDueDate = false; // sends "dueDate": null, whatever dueDate holds
    std::optional<QString> assignedTo {}; // an empty text unassigns ("assignedTo": null)
    std::optional<QString> priority {};
    std::optional<QStringList> tags {};
};

// The task resource ("/tasks"). Replies carry their result in "data". Every
// operation but the upload logs a failure ("[TaskService] ...") and answers
// its empty result; every write that got a result drops the task list
// caches before it returns, so the next list read goes to the server. Ids go
// into paths as one encoded segment.
class TaskService : public PlanningClient {
public:
    explicit TaskService(DioClient* client);

    // The cache entry of the task list, kept 300 seconds.
    static const QString listCacheKey; // "all_user_tasks::p=::flat=false::t="
    static constexpr qint64 listCacheSeconds = 300;
    // Drops "all_user_tasks::" then "team_tasks_".
    static void invalidateListCaches();
    // The media type of a file by its extension (any case); unknown ones are
    // "application/octet-stream".
    static QString mimeFromPath(const QString& path);

    // A stored list younger than 300 s is answered at once and refreshed
    // behind the answer.
    QCoro::Task<std::optional<QList<Task>>> getAllUserTasks() const;
    QCoro::Task<std::optional<Task>> getTaskById(QString id) const;
    // The steps of a task; empty when "data" is no list or on failure.
    QCoro::Task<QList<Task>> fetchChildren(QString parentId) const;
    QCoro::Task<std::optional<Task>> createTask(QString parentTaskId, QString title) const;
    QCoro::Task<std::optional<Task>> updateTask(QString id, TaskUpdate update) const;
    QCoro::Task<std::optional<Task>> updateTaskStatus(QString id, QString status) const;
    // True only for a 200 reply.
    QCoro::Task<bool> deleteTask(QString id) const;
    QCoro::Task<std::optional<TaskHistoryEntry>> addTaskUpdate(QString id, QString note) const;
    // The task read again after the change.
    QCoro::Task<std::optional<Task>> addDependency(QString id, QString dependsOnTaskId) const;
    QCoro::Task<std::optional<Task>> removeDependency(QString id, QString dependsOnTaskId) const;
    // Uploads the file ("/upload/single", multipart) and attaches it. Every
    // failure reaches the caller (PlanningReplyError names a missing file, a
    // bad media type and replies without the expected object).
    QCoro::Task<Attachment> uploadTaskAttachment(
        QString filePath, QString taskId, std::optional<QString> mimeType = std::nullopt) const;
    // True only for a 200 reply.
    QCoro::Task<bool> removeTaskAttachment(QString taskId, QString attachmentId) const;

    // The body updateTask() sends, member by member in a fixed order.
    static Json updateBody(const TaskUpdate& update);
};
