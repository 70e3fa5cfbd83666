#include "data/planning/task_service.h"

#include "net/dio_client.h"
#include "platform/data_cache.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

const QString TaskService::listCacheKey = QStringLiteral("all_user_tasks::p=::flat=false::t=");

namespace {

RestPath taskPath(const QString& id)
{
    return std::move(RestPath(QStringLiteral("/tasks")).id(id));
}

// The reply's "data", or none when missing or null.
const Json* replyData(const Json& body)
{
    if (!body.is_object())
        return nullptr;
    const auto it = body.find("data");
    if (it == body.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<Task> taskFrom(const Json& body)
{
    const Json* data = replyData(body);
    if (!data)
        return std::nullopt;
    return Task::fromJson(*data);
}

QString bodyText(const Json& body)
{
    return QString::fromUtf8(json::dump(body));
}

} // namespace

TaskService::TaskService(DioClient* client)
    : PlanningClient(client, "TaskService")
{ }

void TaskService::invalidateListCaches()
{
    DataCache::clearByPrefix(QStringLiteral("all_user_tasks::"));
    DataCache::clearByPrefix(QStringLiteral("team_tasks_"));
}

QString TaskService::mimeFromPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    static const QList<std::pair<QStringList, const char*>> table {
        { { "jpg", "jpeg" }, "image/jpeg" },
        { { "png" }, "image/png" },
        { { "gif" }, "image/gif" },
        { { "webp" }, "image/webp" },
        { { "heic", "heif" }, "image/heic" },
        { { "pdf" }, "application/pdf" },
        { { "doc" }, "application/msword" },
        { { "docx" }, "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        { { "xls" }, "application/vnd.ms-excel" },
        { { "xlsx" }, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
        { { "csv" }, "text/csv" },
        { { "txt" }, "text/plain" },
        { { "ppt" }, "application/vnd.ms-powerpoint" },
        { { "pptx" }, "application/vnd.openxmlformats-officedocument.presentationml.presentation" },
    };
    for (const auto& [extensions, type] : table) {
        if (extensions.contains(ext))
            return QString::fromLatin1(type);
    }
    return QStringLiteral("application/octet-stream");
}

Json TaskService::updateBody(const TaskUpdate& update)
{
    Json body = Json::object();
    if (update.title)
        body["title"] = update.title->toStdString();
    if (update.description)
        body["description"] = update.description->toStdString();
    if (update.clearDueDate)
        body["dueDate"] = nullptr;
    else if (update.dueDate)
        body["dueDate"] = json::dateTimeText(*update.dueDate).toStdString();
    if (update.assignedTo) {
        if (update.assignedTo->isEmpty())
            body["assignedTo"] = nullptr;
        else
            body["assignedTo"] = update.assignedTo->toStdString();
    }
    if (update.priority)
        body["priority"] = update.priority->toStdString();
    if (update.tags) {
        Json tags = Json::array();
        for (const QString& tag : *update.tags)
            tags.push_back(tag.toStdString());
        body["tags"] = tags;
    }
    return body;
}

QCoro::Task<std::optional<QList<Task>>> TaskService::getAllUserTasks() const
{
    try {
        // The background refresh may outlive this object, not the client.
        QPointer<DioClient> client = &http();
        DataCache::Fetch fetch = [client]() -> QCoro::Task<Json> {
            if (!client)
                throw std::runtime_error("the HTTP client is gone");
            const HttpResponse response = co_await client->get(QStringLiteral("/tasks"));
            const Json* data = replyData(response.body());
            co_return data && data->is_array() ? *data : Json::array();
        };
        const QString key = listCacheKey;
        const Json stored = co_await DataCache::getOrFetch(listCacheSeconds, std::move(fetch), key);
        QList<Task> tasks;
        for (const Json& item : envelope::objectMembers(stored))
            tasks.append(Task::fromJson(item));
        co_return tasks;
    } catch (...) {
        log(QStringLiteral("Failed to fetch all user tasks: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Task>> TaskService::getTaskById(QString id) const
{
    try {
        const HttpResponse response = co_await get(taskPath(id));
        co_return taskFrom(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to fetch task: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<Task>> TaskService::fetchChildren(QString parentId) const
{
    try {
        const RestQuery query = RestQuery().add(QStringLiteral("parentTaskId"), parentId);
        const HttpResponse response = co_await get(QStringLiteral("/tasks"), query);
        const Json* data = replyData(response.body());
        QList<Task> children;
        if (data && data->is_array()) {
            for (const Json& item : envelope::objectMembers(*data))
                children.append(Task::fromJson(item));
        }
        co_return children;
    } catch (...) {
        log(QStringLiteral("Failed to fetch children of ") + parentId + QStringLiteral(": ")
            + failureText(std::current_exception()));
    }
    co_return QList<Task>();
}

QCoro::Task<std::optional<Task>> TaskService::createTask(QString parentTaskId, QString title) const
{
    try {
        const Json body { { "title", title.toStdString() }, { "teamId", "" }, { "status", "PENDING" },
            { "priority", "MEDIUM" }, { "parentTaskId", parentTaskId.toStdString() } };
        const HttpResponse response = co_await post(QStringLiteral("/tasks"), body);
        std::optional<Task> created = taskFrom(response.body());
        if (created)
            invalidateListCaches();
        co_return created;
    } catch (...) {
        log(QStringLiteral("Failed to create task: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Task>> TaskService::updateTask(QString id, TaskUpdate update) const
{
    try {
        const Json body = updateBody(update);
        const HttpResponse response = co_await put(taskPath(id), body);
        std::optional<Task> updated = taskFrom(response.body());
        if (updated)
            invalidateListCaches();
        co_return updated;
    } catch (...) {
        log(QStringLiteral("Failed to update task: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Task>> TaskService::updateTaskStatus(QString id, QString status) const
{
    try {
        const Json body { { "status", status.toStdString() } };
        const HttpResponse response = co_await put(taskPath(id).add(QStringLiteral("status")), body);
        std::optional<Task> updated = taskFrom(response.body());
        if (updated)
            invalidateListCaches();
        co_return updated;
    } catch (...) {
        log(QStringLiteral("Failed to update task status: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> TaskService::deleteTask(QString id) const
{
    try {
        const HttpResponse response = co_await del(taskPath(id));
        if (response.statusCode() != 200)
            co_return false;
        invalidateListCaches();
        co_return true;
    } catch (...) {
        log(QStringLiteral("Failed to delete task: ") + failureText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<std::optional<TaskHistoryEntry>> TaskService::addTaskUpdate(QString id, QString note) const
{
    try {
        const Json body { { "note", note.toStdString() } };
        const HttpResponse response = co_await post(taskPath(id).add(QStringLiteral("updates")), body);
        const Json* data = replyData(response.body());
        if (!data)
            co_return std::nullopt;
        TaskHistoryEntry entry = TaskHistoryEntry::fromJson(*data);
        invalidateListCaches();
        co_return entry;
    } catch (...) {
        log(QStringLiteral("Failed to add task update: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Task>> TaskService::addDependency(QString id, QString dependsOnTaskId) const
{
    try {
        const Json body { { "dependsOnTaskId", dependsOnTaskId.toStdString() } };
        co_await post(taskPath(id).add(QStringLiteral("dependencies")), body);
        invalidateListCaches();
    } catch (...) {
        log(QStringLiteral("Failed to add dependency: ") + failureText(std::current_exception()));
        co_return std::nullopt;
    }
    co_return co_await getTaskById(id);
}

QCoro::Task<std::optional<Task>> TaskService::removeDependency(QString id, QString dependsOnTaskId) const
{
    try {
        co_await del(taskPath(id).add(QStringLiteral("dependencies")).id(dependsOnTaskId));
        invalidateListCaches();
    } catch (...) {
        log(QStringLiteral("Failed to remove dependency: ") + failureText(std::current_exception()));
        co_return std::nullopt;
    }
    co_return co_await getTaskById(id);
}

QCoro::Task<Attachment> TaskService::uploadTaskAttachment(
    QString filePath, QString taskId, std::optional<QString> mimeType) const
{
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        throw PlanningReplyError(QStringLiteral("[TaskService] uploadTaskAttachment: file does not exist (")
            + filePath + QLatin1Char(')'));
    QString fileName = info.fileName();
    if (fileName.isEmpty())
        fileName = QStringLiteral("attachment");
    const QString type = mimeType.value_or(mimeFromPath(filePath));
    static const QRegularExpression mediaType(
        QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$"));
    if (!mediaType.match(type).hasMatch())
        throw PlanningReplyError(
            QStringLiteral("[TaskService] uploadTaskAttachment: bad media type (") + type + QLatin1Char(')'));

    MultipartForm form;
    form.addFileFromPath(QStringLiteral("file"), filePath, fileName, type.toUtf8());
    form.addField(QStringLiteral("skipProcessing"), QStringLiteral("true"));
    const QString uploadPath = QStringLiteral("/upload/single");
    const RequestBody uploadBody = RequestBody::multipart(form);
    const RequestOptions uploadOptions = options();
    const HttpResponse uploaded = co_await http().post(uploadPath, uploadBody, uploadOptions);
    const Json* upload = envelope::dataObject(uploaded.body());
    const std::optional<QString> id = upload ? json::printedAt(*upload, "id") : std::nullopt;
    if (!id || id->isEmpty())
        throw PlanningReplyError(
            QStringLiteral("[TaskService] /upload/single did not return a FileUpload id (response=")
            + bodyText(uploaded.body()) + QLatin1Char(')'));

    const Json body { { "fileUploadId", id->toStdString() } };
    const HttpResponse attached = co_await post(taskPath(taskId).add(QStringLiteral("attachments")), body);
    const Json* dto = envelope::dataObject(attached.body());
    if (!dto)
        throw PlanningReplyError(QStringLiteral("[TaskService] POST /tasks/") + taskId
            + QStringLiteral("/attachments returned no DTO (response=") + bodyText(attached.body())
            + QLatin1Char(')'));
    Attachment attachment = Task::attachmentFromDto(*dto);
    invalidateListCaches();
    co_return attachment;
}

QCoro::Task<bool> TaskService::removeTaskAttachment(QString taskId, QString attachmentId) const
{
    try {
        const HttpResponse response
            = co_await del(taskPath(taskId).add(QStringLiteral("attachments")).id(attachmentId));
        if (response.statusCode() != 200)
            co_return false;
        invalidateListCaches();
        co_return true;
    } catch (...) {
        log(QStringLiteral("Failed to remove attachment: ") + failureText(std::current_exception()));
    }
    co_return false;
}
