#include "features/tasks/task_detail_view_model.h"

#include <QSet>

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/artifacts/document_format_detector.h"
#include "features/tasks/task_photos.h"
#include "features/tasks/task_pickers.h"
#include "features/tasks/task_voice_player.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QFile>

#include <algorithm>

TaskDetailViewModel::TaskDetailViewModel(TasksServices services, QString taskId, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _taskId(std::move(taskId))
{ }

void TaskDetailViewModel::load()
{
    runDetached(doLoad());
}

namespace {

// The load found no such task.
struct TaskMissing { };

QCoro::Task<TaskWithTeam> taskWithTeam(TaskService tasks, TeamService team, QString id)
{
    QCoro::Task<std::optional<Task>> taskLoad = tasks.getTaskById(id);
    QCoro::Task<std::optional<QList<User>>> userLoad = team.getTeamMembersAsUsers();
    const std::optional<Task> task = co_await std::move(taskLoad);
    const std::optional<QList<User>> users = co_await std::move(userLoad);
    if (!task)
        throw TaskMissing {};
    co_return TaskWithTeam { *task, users.value_or(QList<User>()) };
}

QString loadFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TaskMissing&) {
        return QStringLiteral("Task not found.");
    } catch (...) {
        return QStringLiteral("Failed to load task.");
    }
}

} // namespace

QCoro::Task<> TaskDetailViewModel::doLoad()
{
    QCoro::Task<TaskWithTeam> task = taskWithTeam(_services.tasks(), _services.team(), _taskId);
    const Loadable<TaskWithTeam>::Describe describe = loadFailure;
    const Loadable<TaskWithTeam>::Changed changed = changedCallback();
    co_await _state.loaded.run(this, std::move(task), describe, changed);
}

void TaskDetailViewModel::takeTask(const Task& task)
{
    if (_state.loaded.value())
        _state.loaded.value()->task = task;
    else
        _state.loaded.set(TaskWithTeam { task, {} });
}

void TaskDetailViewModel::commitTitle(const QString& text)
{
    const QString title = text.trimmed();
    if (!task() || title.isEmpty() || title == task()->title)
        return;
    TaskUpdate update;
    update.title = title;
    runDetached(doWrite(update, QStringLiteral("Could not save the title")));
}

void TaskDetailViewModel::commitDescription(const QString& text)
{
    const QString description = text.trimmed();
    if (!task() || description == task()->description.value_or(QString()).trimmed())
        return;
    TaskUpdate update;
    update.description = description;
    runDetached(doWrite(update, QStringLiteral("Could not save the description")));
}

void TaskDetailViewModel::setPriority(const QString& priority)
{
    if (!task() || priority == task()->priority.toUpper())
        return;
    TaskUpdate update;
    update.priority = priority;
    runDetached(doWrite(update, QStringLiteral("Could not change priority")));
}

void TaskDetailViewModel::addTag()
{
    runDetached(doAddTag());
}

QCoro::Task<> TaskDetailViewModel::doAddTag()
{
    QPointer<TaskDetailViewModel> self(this);
    if (!task())
        co_return;
    FeaturePresenter::TextPrompt prompt;
    prompt.title = QStringLiteral("Add tag");
    prompt.hint = QStringLiteral("e.g. q3, design");
    prompt.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await _services.presenter.askText(prompt);
    if (!self || !text || !task())
        co_return;
    const QString tag = text->trimmed().toLower();
    const QStringList own = task()->tags;
    if (tag.isEmpty() || own.contains(tag))
        co_return;
    TaskUpdate update;
    update.tags = own + QStringList { tag };
    co_await doWrite(update, QStringLiteral("Could not add tag"));
}

void TaskDetailViewModel::removeTag(const QString& tag)
{
    if (!task() || !task()->tags.contains(tag))
        return;
    QStringList rest = task()->tags;
    rest.removeAll(tag);
    TaskUpdate update;
    update.tags = rest;
    runDetached(doWrite(update, QStringLiteral("Could not remove tag")));
}

QCoro::Task<> TaskDetailViewModel::doWrite(TaskUpdate update, QString failure)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTask(id, update);
    if (!self)
        co_return;
    reloadOrTell(bool(updated), failure);
}

bool TaskDetailViewModel::isDone() const
{
    return task() && task()->status.toUpper() == QLatin1String("COMPLETED");
}

bool TaskDetailViewModel::offersCancel() const
{
    return task() && task()->status.toUpper() != QLatin1String("CANCELLED");
}

void TaskDetailViewModel::toggleDone()
{
    if (!task())
        return;
    const bool done = isDone();
    runDetached(doStatus(done ? QStringLiteral("PENDING") : QStringLiteral("COMPLETED"),
        done ? QStringLiteral("Could not reopen") : QStringLiteral("Could not mark done")));
}

void TaskDetailViewModel::reloadOrTell(bool changed, const QString& failure)
{
    if (changed)
        ChangeFeed::current().publish(ChangeKind::task, _taskId, ChangeWhat::updated, this);
    if (changed)
        load();
    else
        _services.presenter.error(failure);
}

QCoro::Task<> TaskDetailViewModel::doStatus(QString status, QString failure)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    const std::optional<Task> updated = co_await taskService.updateTaskStatus(id, status);
    if (!self)
        co_return;
    reloadOrTell(bool(updated), failure);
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
    request.destructive = true;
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
    if (!task())
        co_return;
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Delete this task?");
    request.body
        = QLatin1Char('"') + task()->title + QStringLiteral("\" will be removed. Any steps under it go too.");
    request.confirmLabel = QStringLiteral("Delete");
    request.destructive = true;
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
    ChangeFeed::current().publish(ChangeKind::task, id, ChangeWhat::deleted, this);
    _services.close(std::any(), QStringLiteral("/tasks"));
}

void TaskDetailViewModel::back()
{
    // The page below heard of every change made here from the change feed.
    _services.close(std::any(), QStringLiteral("/tasks"));
}

void TaskDetailViewModel::pickAssignee(TaskChoiceOpener at)
{
    runDetached(doAssign(std::move(at)));
}

QList<TaskChoice> TaskDetailViewModel::assigneeSheet(
    const Task& task, const QList<User>& users, const QString& selfId)
{
    const QString assignee = task.assignedTo.value_or(QString()).trimmed();
    QList<TaskChoice> choices { TaskChoice { QString(), QStringLiteral("Yourself"),
        assignee.isEmpty() || (!selfId.isEmpty() && assignee == selfId) } };
    QSet<QString> taken;
    for (const User& user : users) {
        if ((!selfId.isEmpty() && user.id == selfId) || taken.contains(user.id))
            continue;
        taken.insert(user.id);
        const QString name = user.name.value_or(QString());
        const QString label = name.isEmpty() ? user.email : name;
        const QString email = user.email.trimmed();
        TaskChoice choice { user.id, label,
            !assignee.isEmpty() && user.id == task.assignedTo.value_or(QString()) };
        if (!email.isEmpty() && email != label) {
            choice.label = label + QStringLiteral(" · ") + email;
            choice.searchText = label + QLatin1Char(' ') + email;
        }
        choices << choice;
    }
    return choices;
}

QCoro::Task<> TaskDetailViewModel::doAssign(TaskChoiceOpener at)
{
    QPointer<TaskDetailViewModel> self(this);
    if (!task())
        co_return;
    if (!_services.permitted(QStringLiteral("task_management"))) {
        _services.presenter.error(QStringLiteral("You don't have permission to reassign tasks"));
        co_return;
    }
    const QList<TaskChoice> choices = assigneeSheet(*task(), users(), _services.selfId());
    const QString title = QStringLiteral("Assign to");
    const std::optional<QString> chosen
        = co_await _services.pick(title, choices, at, TaskChoiceSearch::byLabel);
    if (!self || !chosen || !task())
        co_return;
    if (*chosen == task()->assignedTo.value_or(QString()))
        co_return;
    TaskUpdate update;
    update.assignedTo = *chosen;
    co_await doWrite(update, QStringLiteral("Could not assign"));
}

QList<TaskChoice> TaskDetailViewModel::metaStatusMenu(const QString& status)
{
    const QString current = status.toUpper();
    QList<TaskChoice> choices;
    for (const auto& [value, label] :
        { std::pair { "PENDING", "Not started" }, std::pair { "IN_PROGRESS", "Working on it" },
            std::pair { "BLOCKED", "Stuck" }, std::pair { "COMPLETED", "Done" } }) {
        const QString v = QString::fromLatin1(value);
        choices << TaskChoice { v, QString::fromLatin1(label), v == current };
    }
    return choices;
}

QList<TaskChoice> TaskDetailViewModel::priorityMenu(const QString& priority)
{
    const QString current = priority.toUpper();
    QList<TaskChoice> choices;
    for (const auto& [value, label] : { std::pair { "HIGH", "High priority" },
             std::pair { "MEDIUM", "Medium priority" }, std::pair { "LOW", "Low priority" } }) {
        const QString v = QString::fromLatin1(value);
        choices << TaskChoice { v, QString::fromLatin1(label), v == current };
    }
    return choices;
}

void TaskDetailViewModel::pickMetaStatus(TaskChoiceOpener at)
{
    runDetached(doMetaMenu(true, std::move(at)));
}

void TaskDetailViewModel::pickPriority(TaskChoiceOpener at)
{
    runDetached(doMetaMenu(false, std::move(at)));
}

QCoro::Task<> TaskDetailViewModel::doMetaMenu(bool status, TaskChoiceOpener at)
{
    QPointer<TaskDetailViewModel> self(this);
    if (!task())
        co_return;
    const QString current = (status ? task()->status : task()->priority).toUpper();
    const QList<TaskChoice> choices = status ? metaStatusMenu(current) : priorityMenu(current);
    const QString title;
    const int width = status ? 220 : 200;
    const std::optional<QString> chosen
        = co_await _services.pick(title, choices, at, TaskChoiceSearch::none, width);
    if (!self || !chosen || !task() || *chosen == current)
        co_return;
    if (status) {
        co_await doStatus(*chosen, QStringLiteral("Could not change status"));
        co_return;
    }
    TaskUpdate update;
    update.priority = *chosen;
    co_await doWrite(update, QStringLiteral("Could not change priority"));
}

void TaskDetailViewModel::pickDueDate()
{
    runDetached(doPick(2, {}));
}

void TaskDetailViewModel::addDependency(TaskChoiceOpener at)
{
    runDetached(doPick(3, std::move(at)));
}

QCoro::Task<> TaskDetailViewModel::doPick(int which, TaskChoiceOpener at)
{
    QPointer<TaskDetailViewModel> self(this);
    if (!task())
        co_return;
    const Task task = *this->task();
    const TaskPickers pickers(_services, this, at);
    std::optional<Task> changedTask;
    if (which == 2) {
        changedTask = co_await pickers.pickDueDate(task);
    } else {
        changedTask = co_await pickers.pickDependency(task);
    }
    if (!self || !changedTask)
        co_return;
    if (which == 3) {
        // The link call answers the task as it now stands.
        takeTask(*changedTask);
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
    ChangeFeed::current().publish(ChangeKind::task, id, ChangeWhat::updated, this);
    takeTask(*updated);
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
    // A page showing the step under its task reads the step, not only the
    // task.
    if (updated)
        ChangeFeed::current().publish(ChangeKind::task, id, ChangeWhat::updated, this);
    reloadOrTell(bool(updated), QStringLiteral("Could not update the step"));
}

void TaskDetailViewModel::addStep()
{
    if (task() && task()->depth >= 2) {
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
    // A new step: a page showing the task's steps reads them again.
    if (created)
        ChangeFeed::current().publish(ChangeKind::task, created->id, ChangeWhat::created, this);
    reloadOrTell(bool(created), QStringLiteral("Couldn't add the step"));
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
    reloadOrTell(bool(entry), QStringLiteral("Could not save the note"));
}

namespace {

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isMedia(const Attachment& attachment)
{
    return attachment.fileType == AttachmentFileType::IMAGE
        || attachment.fileType == AttachmentFileType::VIDEO;
}

} // namespace

QList<MediaAsset> TaskDetailViewModel::gallery(
    const QList<Attachment>& attachments, const QString& attachmentId, int* start)
{
    QList<MediaAsset> out;
    int at = 0;
    for (const Attachment& attachment : attachments) {
        const QString url = attachment.url.value_or(QString());
        // Only web addresses are fetched for the viewer.
        if (!isMedia(attachment) || !isWebAddress(QUrl(url)))
            continue;
        if (attachment.id == attachmentId)
            at = int(out.size());
        MediaAsset asset;
        asset.type = attachment.fileType == AttachmentFileType::VIDEO ? MediaAssetType::video
                                                                      : MediaAssetType::image;
        asset.url = url;
        out << asset;
    }
    if (start)
        *start = at;
    return out;
}

void TaskDetailViewModel::openAttachment(const Attachment& attachment)
{
    const QString url = attachment.url.value_or(QString());
    const QUrl address(url);
    if (!isWebAddress(address)) {
        _services.presenter.error(QStringLiteral("Could not open that file"));
        return;
    }
    if (isMedia(attachment)) {
        int start = 0;
        const QList<Attachment> all = task() ? task()->attachments : QList<Attachment> { attachment };
        const QList<MediaAsset> items = gallery(all, attachment.id, &start);
        _services.openGallery(items, start);
        return;
    }
    if (attachment.fileType == AttachmentFileType::AUDIO) {
        togglePlay(attachment);
        return;
    }
    const std::optional<DocumentFormat> format = DocumentFormatDetector::fromUrl(url);
    if (format && _services.panel()) {
        runDetached(doOpenInPanel(attachment, *format));
        return;
    }
    if (!_services.openOutside(address))
        _services.presenter.error(QStringLiteral("Could not open that file"));
}

QCoro::Task<> TaskDetailViewModel::doOpenInPanel(Attachment attachment, DocumentFormat format)
{
    QPointer<TaskDetailViewModel> self(this);
    QPointer<ArtifactPanelController> panel = _services.panel();
    panel->beginLoad(attachment.fileName);
    const int generation = panel->generation();
    ArtifactOpenRequest request;
    request.url = attachment.url.value_or(QString());
    request.title = attachment.fileName;
    request.formatHint = format;
    try {
        co_await panel->openFromUrl(request);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[TaskDetail] open failed: ") + QString::fromUtf8(error.what()));
        if (panel)
            panel->closeIfStillOnGeneration(generation);
        if (self)
            _services.presenter.error(QStringLiteral("Could not open that file"));
    }
}

void TaskDetailViewModel::togglePlay(const Attachment& attachment)
{
    const QString url = attachment.url.value_or(QString());
    if (url.isEmpty())
        return;
    TaskVoicePlayer& voice = _services.voice();
    if (!_watchingVoice) {
        // A note the player gives up on is told while this page is open.
        _watchingVoice = true;
        connect(&voice, &TaskVoicePlayer::failed, this,
            [this] { _services.presenter.error(QStringLiteral("Could not play that voice note")); });
    }
    if (!isWebAddress(QUrl(url)) || !voice.toggle(attachment.id, url))
        _services.presenter.error(QStringLiteral("Could not play that voice note"));
}

void TaskDetailViewModel::showAddSheet(TaskChoiceOpener at)
{
    runDetached(doAddSheet(std::move(at)));
}

QCoro::Task<> TaskDetailViewModel::doAddSheet(TaskChoiceOpener at)
{
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskChoice> kinds { { QStringLiteral("step"), QStringLiteral("Step") },
        { QStringLiteral("dependency"), QStringLiteral("Dependency") },
        { QStringLiteral("note"), QStringLiteral("Note") },
        { QStringLiteral("photo"), QStringLiteral("Photo") },
        { QStringLiteral("voice"), QStringLiteral("Voice note") },
        { QStringLiteral("file"), QStringLiteral("File") } };
    const QString title = QStringLiteral("What would you like to add?");
    const std::optional<QString> kind = co_await _services.pick(title, kinds, at);
    if (!self || !kind)
        co_return;
    if (*kind == QLatin1String("step"))
        addStep();
    else if (*kind == QLatin1String("dependency"))
        addDependency(at);
    else if (*kind == QLatin1String("note"))
        addUpdate();
    else if (*kind == QLatin1String("photo"))
        attachPhoto();
    else if (*kind == QLatin1String("voice"))
        attachVoiceNote();
    else if (*kind == QLatin1String("file"))
        attachFile();
}

void TaskDetailViewModel::attachFile()
{
    runDetached(doAttachFile());
}

QCoro::Task<> TaskDetailViewModel::doAttachFile()
{
    QPointer<TaskDetailViewModel> self(this);
    const std::optional<QString> path = co_await _services.pickDocumentFile();
    if (!self || !path)
        co_return;
    co_await doUpload(
        *path, std::nullopt, QStringLiteral("Could not add the file"), QStringLiteral("_pickFile"));
}

void TaskDetailViewModel::attachPhoto()
{
    runDetached(doAttachPhoto());
}

QCoro::Task<> TaskDetailViewModel::doAttachPhoto()
{
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskChoice> sources { { QStringLiteral("library"), QStringLiteral("Choose from library") } };
    const QString title = QStringLiteral("Add a photo");
    const std::optional<QString> source = co_await _services.pick(title, sources);
    if (!self || !source)
        co_return;
    const std::optional<QString> path = co_await _services.pickPhotoFile();
    if (!self || !path)
        co_return;
    const QString picked = *path;
    const QString folder = _services.photoCopyFolder();
    const std::optional<QString> copy = co_await task_photos::jpegCopy(picked, folder);
    if (!self) {
        if (copy)
            task_photos::removeCopy(*copy);
        co_return;
    }
    if (!copy) {
        debugPrint(QStringLiteral("[TaskDetail] _pickPhoto failed: ") + picked
            + QStringLiteral(" is no picture that could be read\n"));
        _services.presenter.error(QStringLiteral("Could not add the photo"));
        co_return;
    }
    const QString jpeg = *copy;
    co_await doUpload(jpeg, QStringLiteral("image/jpeg"), QStringLiteral("Could not add the photo"),
        QStringLiteral("_pickPhoto"));
    task_photos::removeCopy(jpeg);
}

void TaskDetailViewModel::attachVoiceNote()
{
    runDetached(doAttachVoice());
}

QCoro::Task<> TaskDetailViewModel::doAttachVoice()
{
    QPointer<TaskDetailViewModel> self(this);
    const std::optional<QString> path = co_await _services.recordVoice();
    if (!self || !path)
        co_return;
    co_await doUpload(*path, QStringLiteral("audio/mp4"), QStringLiteral("Could not save the voice note"),
        QStringLiteral("_recordVoice"));
}

QCoro::Task<> TaskDetailViewModel::doUpload(
    QString path, std::optional<QString> mimeType, QString failure, QString tag)
{
    QPointer<TaskDetailViewModel> self(this);
    const QString id = _taskId;
    const TaskService taskService = _services.tasks();
    try {
        co_await taskService.uploadTaskAttachment(path, id, mimeType);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[TaskDetail] ") + tag + QStringLiteral(" failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
        if (self)
            _services.presenter.error(failure);
        co_return;
    }
    if (!self)
        co_return;
    ChangeFeed::current().publish(ChangeKind::task, id, ChangeWhat::updated, this);
    load();
}

void TaskDetailViewModel::removeAttachment(const Attachment& attachment)
{
    runDetached(doRemoveAttachment(attachment));
}

QCoro::Task<> TaskDetailViewModel::doRemoveAttachment(Attachment attachment)
{
    QPointer<TaskDetailViewModel> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Remove file?");
    request.body
        = QLatin1Char('"') + attachment.fileName + QStringLiteral("\" will be removed from this task.");
    request.confirmLabel = QStringLiteral("Remove");
    request.destructive = true;
    request.cancelLabel = QStringLiteral("Cancel");
    const std::optional<bool> yes = co_await _services.presenter.ask(request);
    if (!self || yes != true)
        co_return;
    const QString id = _taskId;
    const QString attachmentId = attachment.id;
    const TaskService taskService = _services.tasks();
    const bool removed = co_await taskService.removeTaskAttachment(id, attachmentId);
    if (!self)
        co_return;
    reloadOrTell(removed, QStringLiteral("Could not remove the file"));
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
    if (!task() || !task()->history)
        return out;
    for (const TaskHistoryEntry& entry : *task()->history) {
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
    if (!task())
        return std::nullopt;
    return ScreenSnapshot::singleEntity(
        QStringLiteral("tasks.detail"), QStringLiteral("This task"), serialize(*task()));
}
