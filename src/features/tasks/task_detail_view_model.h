#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/account/user.h"
#include "data/artifacts/document_format.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/planning/task.h"
#include "features/tasks/tasks_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// What one load of the task page reads: the task and the team.
struct TaskWithTeam {
    Task task;
    QList<User> users;
};

struct TaskDetailState {
    // Its failure says "Task not found." or "Failed to load task."; the
    // value stays through a failed reload.
    Loadable<TaskWithTeam> loaded;
};

// The task page ("/tasks/:id"). Every change is written first and shown
// from the server's answer (a reload, or the task a link call returns); a
// failure shows its toast and keeps what is shown. Back hands the task as
// last loaded to the page that pushed this one; a delete hands back nothing.
class TaskDetailViewModel : public StateViewModel<TaskDetailState> {
    Q_OBJECT
public:
    TaskDetailViewModel(TasksServices services, QString taskId, QObject* parent = nullptr);

    const QString& taskId() const { return _taskId; }
    // The task as last loaded or changed; none before a load gave one.
    const Task* task() const { return _state.loaded.value() ? &_state.loaded.value()->task : nullptr; }
    QList<User> users() const { return _state.loaded.value() ? _state.loaded.value()->users : QList<User>(); }

    void load();
    // The editors' texts, trimmed: an empty or unchanged title sends
    // nothing; an unchanged description sends nothing, an emptied one
    // clears it.
    void commitTitle(const QString& text);
    void commitDescription(const QString& text);
    void toggleDone();
    void cancelTask(); // asks first
    void deleteTask(); // asks first
    void back();

    // The strip's assignee sheet: "Yourself" first (the empty assignee),
    // then each team member once, the signed-in user left out; choosing the
    // present assignee sends nothing ("Could not assign" on failure). The
    // lists open at `at` when given (what was tapped), else the seam's popup.
    void pickAssignee(TaskChoiceOpener at = {});
    static QList<TaskChoice> assigneeSheet(const Task& task, const QList<User>& users, const QString& selfId);
    // The strip's own status popup (220 wide; "Not started", "Working on
    // it", "Stuck", "Done", no cancelling) and priority popup (200 wide),
    // the current entry marked; the current one sends nothing, another
    // reloads the task ("Could not change status" / "Could not change
    // priority" on failure).
    void pickMetaStatus(TaskChoiceOpener at = {});
    void pickPriority(TaskChoiceOpener at = {});
    static QList<TaskChoice> metaStatusMenu(const QString& status);
    static QList<TaskChoice> priorityMenu(const QString& priority);
    void pickDueDate();
    void setPriority(const QString& priority);
    // Tags: the sheet's text, trimmed and lower-cased, joins the task's own
    // tags unless it is empty or one of them already; an own tag's chip
    // removes it (tags the task carries from elsewhere stay).
    void addTag();
    void removeTag(const QString& tag);
    void addDependency(TaskChoiceOpener at = {});
    void removeDependency(const TaskRef& ref);
    void toggleStep(const Task& step);
    void addStep(); // asks for the title
    void addUpdate(); // asks for the note
    // "+ Add an update": a sheet of what can be added (step, dependency,
    // note, photo, voice note, file), then that one's flow.
    void showAddSheet(TaskChoiceOpener at = {});
    // Each uploads what was chosen or recorded and reloads; a cancelled
    // dialog sends nothing. A photo is sent as its JPEG copy.
    void attachFile();
    void attachPhoto();
    void attachVoiceNote();
    void removeAttachment(const Attachment& attachment); // asks first
    // Plays or pauses a voice note through the one shared player.
    void togglePlay(const Attachment& attachment);
    void openTask(const QString& id);
    // Only http and https addresses are opened; anything else, or an
    // address nothing opens, is "Could not open that file". Pictures and
    // videos open in the viewer over the task's gallery, voice notes play,
    // documents the side panel reads open there, the rest outside.
    void openAttachment(const Attachment& attachment);

    // The task's pictures and videos with a web address, in list order, and
    // where `attachmentId` stands among them (0 when it is not there).
    static QList<MediaAsset> gallery(
        const QList<Attachment>& attachments, const QString& attachmentId, int* start = nullptr);

    // "Done" in the toggle reads "Reopen" while the task is done.
    bool isDone() const;
    bool offersCancel() const;
    // The progress notes of the history, newest first.
    QList<TaskHistoryEntry> updates() const;

    // "id", "title", "status", then "description" and "dueDate" when set.
    static Json serialize(const Task& task);
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

private:
    QCoro::Task<> doLoad();
    // Replaces the shown task with the one a change answered.
    void takeTask(const Task& task);
    QCoro::Task<> doWrite(TaskUpdate update, QString failure);
    // After a change: the task read again when it was made, else `failure` told.
    void reloadOrTell(bool changed, const QString& failure);
    QCoro::Task<> doStatus(QString status, QString failure);
    QCoro::Task<> doCancel();
    QCoro::Task<> doDelete();
    QCoro::Task<> doPick(int which, TaskChoiceOpener at);
    QCoro::Task<> doRemoveDependency(QString dependencyId);
    QCoro::Task<> doToggleStep(Task step);
    QCoro::Task<> doAddStep();
    QCoro::Task<> doAddUpdate();
    QCoro::Task<> doAddTag();
    QCoro::Task<> doAssign(TaskChoiceOpener at);
    QCoro::Task<> doMetaMenu(bool status, TaskChoiceOpener at);
    QCoro::Task<> doOpenStep(QString id);
    QCoro::Task<> doAddSheet(TaskChoiceOpener at);
    QCoro::Task<> doAttachFile();
    QCoro::Task<> doAttachPhoto();
    QCoro::Task<> doAttachVoice();
    QCoro::Task<> doUpload(QString path, std::optional<QString> mimeType, QString failure, QString tag);
    QCoro::Task<> doRemoveAttachment(Attachment attachment);
    QCoro::Task<> doOpenInPanel(Attachment attachment, DocumentFormat format);

    TasksServices _services;
    QString _taskId;
    bool _watchingVoice = false;
};
