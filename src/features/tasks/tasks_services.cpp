#include "features/tasks/tasks_services.h"

#include "account_state/account_scope.h"
#include "auth/auth_service.h"
#include "auth/permission_utils.h"
#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_voice_player.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/audio/qt_voice_note_recorder.h"
#include "platform/audio/voice_temp_folder.h"
#include "platform/platform_folders.h"
#include "platform/preferences_store.h"
#include "shell/shell_slots.h"
#include "ui/content/media_viewer.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/voice/voice_recorder_button.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

TaskService TasksServices::tasks() const
{
    return TaskService(http());
}

TeamService TasksServices::team() const
{
    return TeamService(http());
}

DioClient* TasksServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<std::any> TasksServices::push(QString location) const
{
    if (pushForResult)
        co_return co_await pushForResult(location);
    co_return co_await pushOn(appRouter(), location);
}

void TasksServices::close(std::any result, const QString& fallback) const
{
    if (closeWith) {
        closeWith(std::move(result), fallback);
        return;
    }
    Router* router = appRouter();
    if (!router)
        return;
    router->backOr(fallback, std::move(result));
}

bool TasksServices::openOutside(const QUrl& address) const
{
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

QString TasksServices::selfId() const
{
    if (signedInUserId)
        return signedInUserId();
    const std::optional<User>& user = AuthService::instance().currentUser();
    return user ? user->id : QString();
}

bool TasksServices::permitted(const QString& key) const
{
    return hasPermission ? hasPermission(key) : PermissionUtils::hasPermission(key);
}

TaskClock TasksServices::now() const
{
    return clock ? clock() : TaskClock::system();
}

std::optional<QString> TasksServices::preference(const QString& key) const
{
    if (readPreference)
        return readPreference(key);
    return PreferencesStore::instance().getString(key);
}

void TasksServices::storePreference(const QString& key, const QString& value) const
{
    if (writePreference)
        writePreference(key, value);
    else
        PreferencesStore::instance().setString(key, value);
}

namespace {

std::optional<QString> chosenFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The kit's dialogs over a page; each opens nothing (or a dialog without a
// parent, for the file dialogs) when the page is gone.
QCoro::Task<DueDateAnswer> appDueDate(QPointer<QWidget> page, DueDateDialog dialog)
{
    auto cleared = std::make_shared<bool>(false);
    std::function<void()> onClear;
    if (dialog.offersClear)
        onClear = [cleared] { *cleared = true; };
    const std::optional<QDate> day
        = co_await showElegantDatePicker(page.data(), dialog.first, dialog.initial, dialog.last, onClear);
    if (*cleared)
        co_return DueDateAnswer { DueDateAnswer::Kind::cleared, QDate() };
    if (!day)
        co_return DueDateAnswer {};
    co_return DueDateAnswer { DueDateAnswer::Kind::picked, *day };
}

QCoro::Task<std::optional<QString>> appDocumentFile(QPointer<QWidget> page)
{
    co_return chosenFile(QFileDialog::getOpenFileName(page.data(), QStringLiteral("Choose a file"),
        PlatformFolders::documents(),
        QStringLiteral("Documents (*.pdf *.doc *.docx *.xls *.xlsx *.csv *.txt *.ppt *.pptx)")));
}

QCoro::Task<std::optional<QString>> appPhotoFile(QPointer<QWidget> page)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    co_return chosenFile(QFileDialog::getOpenFileName(page.data(), QStringLiteral("Choose from library"),
        pictures, QStringLiteral("Photos (*.jpg *.jpeg *.png *.heic *.webp *.gif *.bmp *.tif *.tiff)")));
}

QCoro::Task<std::optional<QString>> appVoiceNote(QPointer<QWidget> page)
{
    // One recorder and one private folder for the run: a recorded note stays
    // on disk until the folder goes at exit, so its upload can read it.
    static QtVoiceNoteRecorder* recorder = new QtVoiceNoteRecorder();
    static VoiceTempFolder folder;
    const OverlayContent<QString> content = [](const OverlayCloser<QString>& closer) -> QWidget* {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        auto* button = new VoiceRecorderButton(*recorder, folder);
        QObject::connect(button, &VoiceRecorderButton::recorded, box,
            [closer](const QString& path, qint64) { closer.close(path); });
        QObject::connect(button, &VoiceRecorderButton::cancelled, box, [closer] { closer.dismiss(); });
        layout->addWidget(button, 0, Qt::AlignCenter);
        return box;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Record a voice note");
    co_return co_await showElegantSheet<QString>(page.data(), content, options);
}

void appGallery(QWidget* page, const QList<MediaAsset>& gallery, int start)
{
    if (!page)
        return;
    QWidget* host = page->window();
    MediaViewerServices services;
    services.openExternal = [](const QString& url) {
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(address);
    };
    auto* viewer = new MediaViewer(gallery, start, services, host);
    viewer->setGeometry(host->rect());
    viewer->show();
    viewer->raise();
    viewer->setFocus();
    QObject::connect(viewer, &MediaViewer::closed, viewer, &QObject::deleteLater);
}

} // namespace

ArtifactPanelController* TasksServices::panel() const
{
    return artifactPanel ? artifactPanel() : ShellSlots::instance().artifactPanelController;
}

TaskVoicePlayer& TasksServices::voice() const
{
    if (voicePlayer)
        return *voicePlayer();
    return AccountScope::current().get<TaskVoicePlayer>();
}

QString TasksServices::photoCopyFolder() const
{
    if (photoFolder)
        return photoFolder();
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vesk-task-photos"));
}

QCoro::Task<std::optional<QString>> TasksServices::pick(
    QString title, QList<TaskChoice> choices, TaskChoiceOpener at, TaskChoiceSearch search, int width) const
{
    if (chooseFromList)
        co_return co_await chooseFromList(title, choices);
    if (at)
        co_return co_await at(title, choices, search, width);
    if (choicePopup)
        co_return co_await choicePopup(title, choices, search, width);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TasksServices::pick(QString title, QList<TaskChoice> choices) const
{
    return pick(std::move(title), std::move(choices), TaskChoiceOpener());
}

QCoro::Task<DueDateAnswer> TasksServices::pickDueDate(DueDateDialog dialog) const
{
    return chooseDueDate ? chooseDueDate(dialog) : appDueDate(nullptr, dialog);
}

QCoro::Task<std::optional<QString>> TasksServices::pickDocumentFile() const
{
    return chooseDocumentFile ? chooseDocumentFile() : appDocumentFile(nullptr);
}

QCoro::Task<std::optional<QString>> TasksServices::pickPhotoFile() const
{
    return choosePhotoFile ? choosePhotoFile() : appPhotoFile(nullptr);
}

QCoro::Task<std::optional<QString>> TasksServices::recordVoice() const
{
    return recordVoiceNote ? recordVoiceNote() : appVoiceNote(nullptr);
}

void TasksServices::openGallery(const QList<MediaAsset>& gallery, int start) const
{
    if (showGallery)
        showGallery(gallery, start);
}

TasksServices TasksServices::overPage(QWidget* page) const
{
    TasksServices services = *this;
    const QPointer<QWidget> guard(page);
    if (!services.choicePopup)
        services.choicePopup = taskChoicePopupAt(page);
    if (!services.chooseDueDate)
        services.chooseDueDate = [guard](DueDateDialog dialog) { return appDueDate(guard, dialog); };
    if (!services.chooseDocumentFile)
        services.chooseDocumentFile = [guard] { return appDocumentFile(guard); };
    if (!services.choosePhotoFile)
        services.choosePhotoFile = [guard] { return appPhotoFile(guard); };
    if (!services.recordVoiceNote)
        services.recordVoiceNote = [guard] { return appVoiceNote(guard); };
    if (!services.showGallery) {
        services.showGallery
            = [guard](QList<MediaAsset> gallery, int start) { appGallery(guard.data(), gallery, start); };
    }
    return services;
}
