#include "features/video_studio/video_editor_page.h"

#include "base/async.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/media_artifacts.h"
#include "features/video_studio/video_editor_crop.h"
#include "features/video_studio/video_editor_rails_view.h"
#include "logging/file_logger.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/kit/kit_label.h"
#include "ui/studio/studio_frame_model.h"
#include "ui/studio/studio_scaffold.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

void logVideoEdit(const QString& line)
{
    runDetached(FileLogger::log(line));
}

} // namespace

VideoEditorPage::VideoEditorPage(VideoEditorPageArgs args, VideoStudioServices services, QWidget* parent)
    : QWidget(parent)
    , _args(std::move(args))
    , _services(std::move(services))
{
    logVideoEdit(QStringLiteral("[VIDEO_EDIT] studio page initState"));
    _services.dialogs = _services.dialogs.orKitOver(this);
    _controller = _services.panel();
    _session = new VideoEditorSession(
        _args.video, _controller, _args.conversationId, _args.backendArtifactId, _args.title, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _frame = new StudioScaffold(_args.title, _session, _services.dialogs, _session->saveLabel(), this);
    _frame->setLeave([this] { _services.popPage(this); });
    column->addWidget(_frame);

    StudioScaffoldParts parts;
    // The centre plays the staged copy, a local file that needs no link
    // renewal and offers no second "Edit".
    const QString path = _args.video ? _args.video->sourcePath() : QString();
    _previewSource = new VideoArtifact(QUrl::fromLocalFile(path).toString(), this);
    _player = new MediaArtifactView(_previewSource.data(), nullptr, std::nullopt, std::nullopt);
    const QStringList missing = _args.video ? _args.video->missingMusic() : QStringList();
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(12, 4, 12, 4);
    if (!missing.isEmpty()) {
        // A reopened edit whose music is gone from this computer says so.
        _missingMusic = new KitLabel(artifact_viewers::missingMusicNotice(missing), KitText::small,
            ink(&AppTheme::txtSecondary), body);
        tools->addWidget(_missingMusic, 1);
    } else {
        tools->addStretch(1);
    }
    _crop = new VideoCropMode(_args.video, _player, body);
    tools->addWidget(_crop->toggle());
    stack->addLayout(tools);
    stack->addWidget(_player, 1);
    parts.body = body;
    _layers = new VideoEditorRail(VideoEditorRail::Side::layers, _args.video);
    _details = new VideoEditorRail(VideoEditorRail::Side::details, _args.video);
    parts.leftRail = _layers;
    parts.rightRail = _details;
    _frame->setParts(std::move(parts));

    if (_args.video)
        connect(_args.video, &Artifact::changed, this, &VideoEditorPage::followPace);
    connect(_previewSource, &Artifact::changed, this, &VideoEditorPage::followPace);
    followPace();

    if (_controller) {
        connect(_controller, &ArtifactPanelController::changed, this, &VideoEditorPage::onPanelChanged);
        onPanelChanged();
    }
}

VideoEditorPage::~VideoEditorPage()
{
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    // The frame and its views go before the session and the preview they
    // point at.
    delete _frame;
    _frame = nullptr;
    _session->dispose();
    // The preview's player is the page's own; the edited video stays with
    // the panel.
    if (_previewSource)
        _previewSource->dispose();
}

void VideoEditorPage::followPace()
{
    if (!_args.video || !_previewSource)
        return;
    MediaPlayerController* player = _previewSource->controller();
    if (!player)
        return;
    const VideoEditParams& params = _args.video->params();
    player->setRate(clampedSpeed(params.speed));
    player->setVolume(params.originalVolume);
}

void VideoEditorPage::onPanelChanged()
{
    if (!_controller)
        return;
    const auto& current = _controller->current();
    const Artifact* shown = current ? current->artifact.data() : nullptr;
    if (_args.video && shown == _args.video.data()) {
        _seen = true;
        return;
    }
    if (!videoEditorShouldClose(shown, _args.video.data(), _seen, _services.onTop(this)))
        return;
    const QString type
        = shown ? QString::fromLatin1(shown->metaObject()->className()) : QStringLiteral("null");
    logVideoEdit(
        QStringLiteral("[VIDEO_EDIT] studio popping — panel no longer holds an editable video (current=")
        + type + QLatin1Char(')'));
    _frame->model()->requestBack();
}
