#pragma once

#include "features/video_studio/video_editor_session.h"
#include "features/video_studio/video_studio_services.h"

#include <QPointer>
#include <QWidget>

class ArtifactPanelController;
class KitLabel;
class StudioScaffold;
class VideoEditorRail;
class VideoEditorView;

// "/documents/video/:fileId/editor": the panel's editable video in the
// studio frame, its layers on the left, what the build makes of it on the
// right, "Save" (a derived version) or "Save a copy" (a new document) in the
// top bar. In a narrow window the rails fold away, the layers first, so
// the editor keeps the room it needs. It closes itself, through the frame's leave question, once the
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
    // The stage and the editing controls in the centre.
    VideoEditorView* editor() const { return _editor; }
    // The line naming the music a reopened edit left out, or null.
    KitLabel* missingMusicLabel() const { return _missingMusic; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onPanelChanged();
    void foldRails();

    VideoEditorPageArgs _args;
    VideoStudioServices _services;
    QPointer<ArtifactPanelController> _controller;
    VideoEditorSession* _session = nullptr;
    StudioScaffold* _frame = nullptr;
    VideoEditorRail* _layers = nullptr;
    VideoEditorRail* _details = nullptr;
    VideoEditorView* _editor = nullptr;
    KitLabel* _missingMusic = nullptr;
    bool _seen = false;
};
