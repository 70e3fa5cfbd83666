#include "ui/artifact_viewers/media_edit_view.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/media_artifacts.h"
#include "logging/file_logger.h"
#include "ui/artifact_viewers/audio_edit_controls.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/video_tools_setup.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr CircularLoaderStyle kEditSpinnerStyle { 16, 2 };

// What the panel's current item says about where an edit came from.
struct EditOrigin {
    QString title;
    std::optional<QString> backendArtifactId;
    std::optional<QString> conversationId;
};

EditOrigin editOriginOf(const ArtifactPanelController* controller)
{
    if (!controller || !controller->current())
        return {};
    const OpenArtifact& item = *controller->current();
    return { item.title, item.backendArtifactId,
        item.openedFromConversationId ? item.openedFromConversationId : controller->activeConversationId() };
}

} // namespace

VideoEditHeaderAction::VideoEditHeaderAction(
    ArtifactPanelController* controller, qreal iconSize, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit video"), this,
        ElegantIconButtonStyle { .size = iconSize + 14, .glyph = iconSize });
    _spinner = new CircularLoader(this, kEditSpinnerStyle);
    row->addWidget(_button);
    row->addWidget(_spinner);
    connect(_button, &ElegantIconButton::activated, this, [this] {
        if (_controller && !_controller->isPreparingVideoEdit())
            runDetached(openEditor(this, _controller));
    });
    if (_controller)
        connect(_controller, &ArtifactPanelController::changed, this, &VideoEditHeaderAction::sync);
    sync();
}

QCoro::Task<> VideoEditHeaderAction::openEditor(
    QPointer<VideoEditHeaderAction> self, QPointer<ArtifactPanelController> controller)
{
    // Without the tools, their one-time download is offered first.
    const std::optional<FfmpegBinaries> tools = co_await FfmpegService::instance().locate();
    bool justInstalled = false;
    if (!tools) {
        if (!self)
            co_return;
        const QPointer<QWidget> context(self.data());
        justInstalled = co_await artifact_viewers::showVideoToolsSetupDialog(context);
        if (!justInstalled)
            co_return;
    }
    if (!controller)
        co_return;
    const std::optional<QString> errorBefore = controller->loadError();
    co_await controller->enterVideoEditMode();
    if (!controller)
        co_return;
    const bool editing = artifact_viewers::openVideoEditor(*controller);
    if (!editing && justInstalled && controller->loadError() == errorBefore && self)
        showInfo(self, QStringLiteral("Video tools are ready"),
            QStringLiteral("Open the video and tap Edit again."));
}

bool VideoEditHeaderAction::isBusy() const
{
    return _controller && _controller->isPreparingVideoEdit();
}

void VideoEditHeaderAction::sync()
{
    const bool busy = isBusy();
    _button->setVisible(!busy);
    _spinner->setVisible(busy);
}

AudioEditButton::AudioEditButton(ArtifactPanelController* controller, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 6);
    row->addStretch(1);
    _spinner = new CircularLoader(this, kEditSpinnerStyle);
    _button = new TextActionButton(QStringLiteral("Edit"), this);
    row->addWidget(_spinner);
    row->addWidget(_button);
    connect(_button, &TextActionButton::activated, this, [this] {
        if (_controller && !_controller->isPreparingAudioEdit() && !_askingForTools)
            runDetached(openEditor(this, _controller));
    });
    if (_controller)
        connect(_controller, &ArtifactPanelController::changed, this, &AudioEditButton::sync);
    sync();
}

QCoro::Task<> AudioEditButton::openEditor(
    QPointer<AudioEditButton> self, QPointer<ArtifactPanelController> controller)
{
    // Without the tools, their one-time download is offered first, as for a video.
    const std::optional<FfmpegBinaries> tools = co_await FfmpegService::instance().locate();
    if (!tools) {
        if (!self)
            co_return;
        self->_askingForTools = true;
        const QPointer<QWidget> context(self.data());
        const bool installed = co_await artifact_viewers::showVideoToolsSetupDialog(context);
        if (self)
            self->_askingForTools = false;
        if (!installed)
            co_return;
    }
    if (controller)
        co_await controller->enterAudioEditMode();
}

void AudioEditButton::sync()
{
    const bool opening = _controller && _controller->isPreparingAudioEdit();
    _spinner->setVisible(opening);
    _button->setText(opening ? QStringLiteral("Opening…") : QStringLiteral("Edit"));
    _button->setIcon(opening ? KitIcon::none : KitIcon::pencil);
    _button->setEnabled(!opening && _controller);
}

MediaEditView::MediaEditView(
    EditableVideoArtifact* video, ArtifactPanelController* controller, QWidget* parent)
    : QWidget(parent)
    , _video(video)
    , _controller(controller)
{
    const QString path = video ? video->sourcePath() : QString();
    build(new VideoArtifact(QUrl::fromLocalFile(path).toString(), this), true);
    if (_video)
        connect(_video, &Artifact::changed, this, &MediaEditView::sync);
    followPanelVisibility();
    sync();
}

MediaEditView::MediaEditView(
    EditableAudioArtifact* audio, ArtifactPanelController* controller, QWidget* parent)
    : QWidget(parent)
    , _audio(audio)
    , _controller(controller)
{
    const QString path = audio ? audio->sourcePath() : QString();
    build(new AudioArtifact(QUrl::fromLocalFile(path).toString(), this), false);
    followPanelVisibility();
    sync();
}

void MediaEditView::followPanelVisibility()
{
    // Hiding the panel pauses the copy as it pauses a playing original.
    if (!_controller)
        return;
    _panelVisible = _controller->isVisible();
    connect(_controller, &ArtifactPanelController::changed, this, [this] {
        if (!_controller || !_preview || _controller->isVisible() == _panelVisible)
            return;
        _panelVisible = _controller->isVisible();
        _preview->onVisibilityChanged(_panelVisible);
    });
}

MediaEditView::~MediaEditView()
{
    // The preview's player is this view's own, unlike the panel's artifacts.
    if (_preview)
        _preview->dispose();
}

void MediaEditView::build(PlayedMediaArtifact* preview, bool video)
{
    _preview = preview;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    Zoom::setMargins(bar, row, 12, 8, 12, 8);
    Zoom::setSpacing(bar, row, 8);
    auto* note
        = new KitLabel(QStringLiteral("Editing a copy"), KitText::small, ink(&AppTheme::txtSecondary), bar);
    note->setMaxLines(1);
    row->addWidget(note, 1, Qt::AlignVCenter);
    _done = new TextActionButton(QStringLiteral("Done"), bar);
    _done->setIcon(KitIcon::check);
    connect(_done, &TextActionButton::activated, this, &MediaEditView::finish);
    row->addWidget(_done);
    if (video) {
        _openEditor = new TextActionButton(QStringLiteral("Open the editor"), bar);
        _openEditor->setIcon(KitIcon::monitor);
        connect(_openEditor, &TextActionButton::activated, this, [this] {
            if (_controller && !_submission.isLoading())
                artifact_viewers::openVideoEditor(*_controller);
        });
        row->addWidget(_openEditor);
        _save = PrimaryButton::topBar(QStringLiteral("Save as new version"), bar);
        connect(_save, &PrimaryButton::activated, this, &MediaEditView::save);
        row->addWidget(_save);
    }
    column->addWidget(bar);

    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), this);
    followZoom(_error, [error = _error] {
        error->setContentsMargins(
            ZoomScope::px(error, 12), 0, ZoomScope::px(error, 12), ZoomScope::px(error, 8));
    });
    _error->hide();
    column->addWidget(_error);
    if (video && _video && !_video->missingMusic().isEmpty()) {
        _notice = new KitLabel(artifact_viewers::missingMusicNotice(_video->missingMusic()), KitText::small,
            ink(&AppTheme::txtSecondary), this);
        followZoom(_notice, [notice = _notice] {
            notice->setContentsMargins(
                ZoomScope::px(notice, 12), 0, ZoomScope::px(notice, 12), ZoomScope::px(notice, 8));
        });
        column->addWidget(_notice);
    }

    // A local file needs no link renewal, and the copy offers no second "Edit".
    if (auto* videoPreview = qobject_cast<VideoArtifact*>(preview))
        _player = new MediaArtifactView(videoPreview, nullptr, std::nullopt, std::nullopt, this);
    else
        _player = new MediaArtifactView(
            static_cast<AudioArtifact*>(preview), nullptr, std::nullopt, std::nullopt, this);
    column->addWidget(_player, 1);
    if (!video && _audio) {
        _audioControls = new AudioEditControls(_audio, this);
        column->addWidget(_audioControls);
    }
}

QString MediaEditView::previewUrl() const
{
    return _preview ? _preview->url() : QString();
}

QString MediaEditView::errorText() const
{
    return _error->isHidden() ? QString() : _error->text();
}

void MediaEditView::sync()
{
    _done->setEnabled(!_submission.isLoading());
    if (_openEditor)
        _openEditor->setEnabled(!_submission.isLoading());
    if (!_save)
        return;
    // A derived version needs the original on the server and an edit to save.
    const bool saveable = _video && _video->isDirty() && editOriginOf(_controller).backendArtifactId;
    _save->setVisible(saveable || _submission.isLoading());
    _save->setEnabled(!_submission.isLoading());
    _save->setText(
        _submission.isLoading() ? QStringLiteral("Saving…") : QStringLiteral("Save as new version"));
}

void MediaEditView::finish()
{
    if (!_controller || _submission.isLoading())
        return;
    if (_video) {
        _controller->exitVideoEditMode();
        return;
    }
    if (!_audio || !_controller->current())
        return;
    // Audio has no edit session of its own to end: the original opens again
    // from the address the copy was made from.
    const EditOrigin origin = editOriginOf(_controller);
    ArtifactOpenRequest request { _audio->sourceUrl(), origin.title, DocumentFormat::audio };
    request.backendArtifactId = origin.backendArtifactId;
    request.openedFromConversationId = _controller->current()->openedFromConversationId;
    request.refreshUrl = _controller->current()->refreshUrl;
    request.summary = _controller->current()->summary;
    runDetached(_controller->openFromUrl(request));
}

void MediaEditView::save()
{
    const EditOrigin origin = editOriginOf(_controller);
    if (!_controller || !_video || _submission.isLoading() || !origin.backendArtifactId)
        return;
    _submission.begin();
    _error->hide();
    sync();
    runDetached([](QPointer<MediaEditView> self, QPointer<ArtifactPanelController> controller,
                    QPointer<EditableVideoArtifact> video, EditOrigin origin) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await controller->saveVideoAsDerivedVersion(
                video, origin.conversationId, *origin.backendArtifactId, origin.title);
        } catch (const ArtifactIOError& error) {
            // The panel's own sentences and the server's reason.
            failure = error.message();
        } catch (...) {
            failure = viewerErrorMessage(std::current_exception());
        }
        // On success the panel moves to the new version and this view goes.
        if (!self)
            co_return;
        self->_submission.set({});
        if (failure) {
            self->_error->setText(QStringLiteral("Couldn't save the new version: ") + *failure);
            self->_error->show();
        }
        self->sync();
    }(this, _controller, _video, origin));
}

namespace artifact_viewers {

QString missingMusicNotice(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    return QStringLiteral("This music isn't on this computer any more, so it was left out: ")
        + names.join(QStringLiteral(", "));
}

bool openVideoEditor(const ArtifactPanelController& controller)
{
    const std::optional<OpenArtifact>& current = controller.current();
    auto* video = current ? qobject_cast<EditableVideoArtifact*>(current->artifact.data()) : nullptr;
    if (!video)
        return false;
    const QString fileId = current->backendArtifactId.value_or(current->id);
    runDetached(FileLogger::log(QStringLiteral("[VIDEO_EDIT] push studio fileId=") + fileId));
    const VideoEditorPageArgs args { video, current->title, current->backendArtifactId,
        current->openedFromConversationId ? current->openedFromConversationId
                                          : controller.activeConversationId() };
    ViewerEnvironment::current().openRoute(
        QStringLiteral("/documents/video/") + url_utils::pathSegment(fileId) + QStringLiteral("/editor"),
        RouteExtra::of(args));
    return true;
}

QWidget* createMediaEditHeaderActions(ArtifactPanelController& controller, QWidget* parent)
{
    const std::optional<OpenArtifact>& current = controller.current();
    if (!current || !qobject_cast<VideoArtifact*>(current->artifact.data()))
        return nullptr;
    return new VideoEditHeaderAction(&controller, 18, parent);
}

QWidget* createMediaEditView(ArtifactPanelController& controller, QWidget* parent)
{
    const std::optional<OpenArtifact>& current = controller.current();
    if (!current || !current->artifact)
        return nullptr;
    if (auto* video = qobject_cast<EditableVideoArtifact*>(current->artifact.data()))
        return new MediaEditView(video, &controller, parent);
    if (auto* audio = qobject_cast<EditableAudioArtifact*>(current->artifact.data()))
        return new MediaEditView(audio, &controller, parent);
    return nullptr;
}

} // namespace artifact_viewers
