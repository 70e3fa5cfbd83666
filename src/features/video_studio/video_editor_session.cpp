#include "features/video_studio/video_editor_session.h"

#include "data/artifacts/document_format.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <stdexcept>

VideoEditorSession::VideoEditorSession(EditableVideoArtifact* video, ArtifactPanelController* controller,
    std::optional<QString> conversationId, std::optional<QString> backendArtifactId, QString title,
    QObject* parent)
    : EditorSessionContract(parent)
    , _video(video)
    , _controller(controller)
    , _conversationId(std::move(conversationId))
    , _backendArtifactId(std::move(backendArtifactId))
    , _title(std::move(title))
{
    if (video) {
        _watch = connect(video, &Artifact::changed, this, [this] {
            if (_video)
                reportDirty(_video->isDirty());
        });
    }
}

VideoEditorSession::~VideoEditorSession()
{
    dispose();
}

QString VideoEditorSession::saveLabel() const
{
    return savesCopy() ? QStringLiteral("Save a copy") : QStringLiteral("Save");
}

bool VideoEditorSession::isDirty() const
{
    return _video && _video->isDirty();
}

QCoro::Task<> VideoEditorSession::save()
{
    QPointer<ArtifactPanelController> controller = _controller;
    QPointer<EditableVideoArtifact> video = _video;
    if (!controller || !video)
        throw std::runtime_error("The video is no longer open.");
    if (_backendArtifactId) {
        const QString sourceId = *_backendArtifactId;
        const std::optional<QString> conversation = _conversationId;
        const QString title = _title;
        const BoundArtifact bound
            = co_await controller->saveVideoAsDerivedVersion(video, conversation, sourceId, title);
        Q_UNUSED(bound);
        co_return;
    }
    QPointer<EditableArtifact> artifact = video.data();
    const QString title = _title;
    co_await controller->saveArtifactAsNewDocument(artifact, DocumentFormat::video, title);
    // The copy is saved: the same edit again would be the same upload.
    if (video) {
        video->markClean();
        reportDirty(video->isDirty());
    }
}

QCoro::Task<> VideoEditorSession::discard()
{
    if (_video) {
        _video->resetAll();
        _video->markClean();
        reportDirty(_video->isDirty());
    }
    co_return;
}

void VideoEditorSession::dispose()
{
    disconnect(_watch);
    EditorSessionContract::dispose();
}

bool videoEditorShouldClose(const Artifact* current, const EditableVideoArtifact* own, bool seen, bool onTop)
{
    if (own && current == own)
        return false;
    if (qobject_cast<const EditableVideoArtifact*>(current))
        return false;
    return seen && onTop;
}
