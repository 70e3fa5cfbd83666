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

// The tasks feature's seam. A default-constructed value uses the
// application's client, router, permission checks, clock and the kit's
// dialogs over the page; tests replace single members.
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

    // The pickers' faces; unset: the kit's list picker and date dialog over
    // `page`. Each answers nothing when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(
        QWidget* page, QString title, QList<TaskChoice> choices)>
        chooseFromList;
    std::function<QCoro::Task<DueDateAnswer>(QWidget* page, DueDateDialog dialog)> chooseDueDate;

    // The attach dialogs over `page`; each answers the chosen or recorded
    // file, or nothing when cancelled. Unset: a file dialog for documents,
    // a file dialog opening in the Pictures folder, the voice note sheet.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* page)> chooseDocumentFile;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* page)> choosePhotoFile;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* page)> recordVoiceNote;
    // The folder a photo's JPEG copy is written to; unset: the temporary
    // folder's "vesk-task-photos".
    std::function<QString()> photoFolder;
    // The full-window viewer over pictures and videos; unset: the kit's
    // viewer over the page's window.
    std::function<void(QWidget* page, QList<MediaAsset> gallery, int start)> showGallery;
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
    // The choice from the faces' list, else from the anchored popup at
    // `anchor` (the page when none), with a search field when `searchable`,
    // `width` wide (0: the popup's usual width).
    QCoro::Task<std::optional<QString>> pick(QWidget* page, QString title, QList<TaskChoice> choices,
        QWidget* anchor = nullptr, bool searchable = false, int width = 0) const;
    QCoro::Task<DueDateAnswer> pickDueDate(QWidget* page, DueDateDialog dialog) const;
    QCoro::Task<std::optional<QString>> pickDocumentFile(QWidget* page) const;
    QCoro::Task<std::optional<QString>> pickPhotoFile(QWidget* page) const;
    QCoro::Task<std::optional<QString>> recordVoice(QWidget* page) const;
    QString photoCopyFolder() const;
    void openGallery(QWidget* page, const QList<MediaAsset>& gallery, int start) const;
    ArtifactPanelController* panel() const;
    TaskVoicePlayer& voice() const;
};
