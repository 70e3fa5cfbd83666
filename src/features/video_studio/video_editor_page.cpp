#include "features/video_studio/video_editor_page.h"

#include "base/async.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/media_artifacts.h"
#include "features/video_studio/video_editor_rails_view.h"
#include "features/video_studio/video_editor_view.h"
#include "logging/file_logger.h"
#include "studio/studio_frame_model.h"
#include "studio/studio_scaffold.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

void logVideoEdit(const QString& line)
{
    runDetached(FileLogger::log(line));
}

// Page widths (at 100 % zoom) from which the rails stand beside the editor:
// both rails from the first, the details rail alone from the second.
constexpr int kBothRailsFrom = 1100;
constexpr int kDetailsRailFrom = 900;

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
    const QStringList missing = _args.video ? _args.video->missingMusic() : QStringList();
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (!missing.isEmpty()) {
        // A reopened edit whose music is gone from this computer says so.
        // The label draws from its own edges, so its margins come from a holder.
        auto* notice = new QWidget(body);
        auto* noticeMargins = new QVBoxLayout(notice);
        Zoom::setMargins(notice, noticeMargins, 16, 8, 16, 4);
        _missingMusic = new KitLabel(artifact_viewers::missingMusicNotice(missing), KitText::small,
            ink(&AppTheme::txtSecondary), notice);
        noticeMargins->addWidget(_missingMusic);
        stack->addWidget(notice);
    }
    _editor = new VideoEditorView(_args.video, _controller, _services.dialogs, _args.title, body);
    stack->addWidget(_editor, 1);
    parts.body = body;
    _layers = new VideoEditorRail(VideoEditorRail::Side::layers, _args.video);
    _details = new VideoEditorRail(VideoEditorRail::Side::details, _args.video);
    parts.leftRail = _layers;
    parts.rightRail = _details;
    _frame->setParts(std::move(parts));
    foldRails();

    if (_controller) {
        connect(_controller, &ArtifactPanelController::changed, this, &VideoEditorPage::onPanelChanged);
        onPanelChanged();
    }
}

VideoEditorPage::~VideoEditorPage()
{
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    // The frame and its views go before the session they point at.
    delete _frame;
    _frame = nullptr;
    _session->dispose();
    // The preview belongs to the panel's video, which may be edited on there.
    if (_args.video)
        _args.video->onVisibilityChanged(false);
}

void VideoEditorPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    foldRails();
}

void VideoEditorPage::foldRails()
{
    const int shown = width();
    _layers->setVisible(shown >= ZoomScope::px(this, kBothRailsFrom));
    _details->setVisible(shown >= ZoomScope::px(this, kDetailsRailFrom));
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
