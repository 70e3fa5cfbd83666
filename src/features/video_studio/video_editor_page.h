#pragma once

#include "features/video_studio/video_editor_session.h"
#include "features/video_studio/video_studio_services.h"

#include <QPointer>
#include <QWidget>

class ArtifactPanelController;
class KitLabel;
class MediaArtifactView;
class StudioScaffold;
class VideoArtifact;
class VideoCropMode;
class VideoEditorRail;

// "/documents/video/:fileId/editor": the panel's editable video in the
// studio frame, its layers on the left, what the build makes of it on the
// right, "Save" (a derived version) or "Save a copy" (a new document) in the
// top bar. It closes itself, through the frame's leave question, once the
// panel no longer holds an editable video after having held this one.
class VideoEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoEditorPage(
        VideoEditorPageArgs args, VideoStudioServices services = {}, QWidget* parent = nullptr);
    ~VideoEditorPage() override;

    VideoEditorSession* session() const { return _session; }
    StudioScaffold* frame() const { return _frame; }
    VideoEditorRail* layersRail() const { return _layers; }
    VideoEditorRail* detailsRail() const { return _details; }
    MediaArtifactView* preview() const { return _player; }
    // The line naming the music a reopened edit left out, or null.
    KitLabel* missingMusicLabel() const { return _missingMusic; }
    // "Crop" and the crop overlay over the preview.
    VideoCropMode* cropMode() const { return _crop; }

private:
    void onPanelChanged();
    // The preview follows the edit's pace and the volume of its own sound.
    void followPace();

    VideoEditorPageArgs _args;
    VideoStudioServices _services;
    QPointer<ArtifactPanelController> _controller;
    VideoEditorSession* _session = nullptr;
    StudioScaffold* _frame = nullptr;
    VideoEditorRail* _layers = nullptr;
    VideoEditorRail* _details = nullptr;
    MediaArtifactView* _player = nullptr;
    KitLabel* _missingMusic = nullptr;
    VideoCropMode* _crop = nullptr;
    QPointer<VideoArtifact> _previewSource;
    bool _seen = false;
};
