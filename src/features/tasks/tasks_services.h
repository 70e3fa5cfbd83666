#pragma once

#include "data/account/user.h"
#include "data/core/media_asset.h"
#include "data/core/task_vocabulary.h"
#include "data/core/team_service.h"
#include "data/planning/task.h"
#include "data/planning/task_service.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <any>
#include <functional>
#include <optional>

class ArtifactPanelController;
class DioClient;
class QWidget;
class TaskVoicePlayer;

// One choice of a task picker's list.
struct TaskChoice {
    QString value;
    QString label;
    bool current = false;
    QString searchText = {}; // what a search reads; empty: the label
};

// What the due-date dialog is opened with; the initial day lies within the
// bounds.
struct DueDateDialog {
    QDate first;
    QDate initial;
    QDate last;
    bool offersClear = false;
};

// How the due-date dialog ended.
struct DueDateAnswer {
    enum class Kind { cancelled, cleared, picked };
    Kind kind = Kind::cancelled;
    QDate day;
};

// Whether a choice list has a search field, and what its hint says the
// search reads.
enum class TaskChoiceSearch { none, byLabel, byTitleOrDescription };

// Opens a choice list (the kit's popup at a widget of the page): the chosen
// value, nothing when dismissed; `width` 0 is the popup's usual width.
using TaskChoiceOpener = std::function<QCoro::Task<std::optional<QString>>(
    QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width)>;

// The tasks feature's seam. A default-constructed value uses the
// application's client, router, permission checks and clock; the page
// fills the dialogs over itself (overPage); tests replace single members.
struct TasksServices {
    DioClient* client = nullptr; // null: the shared client
    FeaturePresenter presenter; // unset members: set by the page (kitOver)
    // Opens an in-app location on top and waits for what it hands back.
    std::function<QCoro::Task<std::any>(QString location)> pushForResult;
    // Closes the page on top handing `result` back to whoever pushed it;
    // without a page to return to, goes to `fallback`. Unset: the router.
    std::function<void(std::any result, QString fallback)> closeWith;
    // Opens an address outside the app; false when nothing could. Unset: the
    // desktop.
    std::function<bool(QUrl address)> openExternal;
    // Whether the acting member holds a permission ("task_management"); a
    // check passes when no team is selected.
    std::function<bool(QString key)> hasPermission;
    // The signed-in user's id (empty when none). Unset: the account's.
    std::function<QString()> signedInUserId;
    std::function<TaskClock()> clock;
    // The preferences the page keeps its view and grouping in.
    std::function<std::optional<QString>(QString key)> readPreference;
    std::function<void(QString key, QString value)> writePreference;

    // The list pickers' faces; unset: the popup the picker is given, else
    // `choicePopup`. Answers nothing when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QList<TaskChoice> choices)>
        chooseFromList;
    // Where a list opens without faces; the page fills it with the kit's
    // popup at itself. Unset: none opens.
    TaskChoiceOpener choicePopup;
    // The due-date dialog; the page fills it with the kit's over itself.
    // Unset: none opens.
    std::function<QCoro::Task<DueDateAnswer>(DueDateDialog dialog)> chooseDueDate;

    // The attach dialogs; each answers the chosen or recorded file, or
    // nothing when cancelled. The page fills them over itself with a file
    // dialog for documents, a file dialog opening in the Pictures folder and
    // the voice note sheet; unset, the same open with no page (the file
    // dialogs without a parent).
    std::function<QCoro::Task<std::optional<QString>>()> chooseDocumentFile;
    std::function<QCoro::Task<std::optional<QString>>()> choosePhotoFile;
    std::function<QCoro::Task<std::optional<QString>>()> recordVoiceNote;
    // The folder a photo's JPEG copy is written to; unset: the temporary
    // folder's "vesk-task-photos".
    std::function<QString()> photoFolder;
    // The full-window viewer over pictures and videos; the page fills it
    // with the kit's viewer over its window. Unset: nothing opens.
    std::function<void(QList<MediaAsset> gallery, int start)> showGallery;
    // The side panel documents open in; unset: the application's (the
    // shell's slot). Without one documents open outside.
    std::function<ArtifactPanelController*()> artifactPanel;
    // The one voice note player; unset: the account scope's.
    std::function<TaskVoicePlayer*()> voicePlayer;

    TaskService tasks() const;
    TeamService team() const;
    DioClient* http() const;
    QCoro::Task<std::any> push(QString location) const;
    void close(std::any result, const QString& fallback) const;
    bool openOutside(const QUrl& address) const;
    bool permitted(const QString& key) const;
    QString selfId() const;
    TaskClock now() const;
    std::optional<QString> preference(const QString& key) const;
    void storePreference(const QString& key, const QString& value) const;
    // The choice from the faces' list, else from `at` (the popup at what was
    // tapped), else from `choicePopup`, with the search field `search` asks
    // for, `width` wide (0: the popup's usual width).
    QCoro::Task<std::optional<QString>> pick(QString title, QList<TaskChoice> choices, TaskChoiceOpener at,
        TaskChoiceSearch search = TaskChoiceSearch::none, int width = 0) const;
    // Without a popup of its own (awaited calls take no braced default).
    QCoro::Task<std::optional<QString>> pick(QString title, QList<TaskChoice> choices) const;
    QCoro::Task<DueDateAnswer> pickDueDate(DueDateDialog dialog) const;
    QCoro::Task<std::optional<QString>> pickDocumentFile() const;
    QCoro::Task<std::optional<QString>> pickPhotoFile() const;
    QCoro::Task<std::optional<QString>> recordVoice() const;
    QString photoCopyFolder() const;
    void openGallery(const QList<MediaAsset>& gallery, int start) const;
    // A copy whose unset dialogs (the list popup, the due-date dialog, the
    // attach dialogs and the viewer) open over `page`.
    TasksServices overPage(QWidget* page) const;
    ArtifactPanelController* panel() const;
    TaskVoicePlayer& voice() const;
};
