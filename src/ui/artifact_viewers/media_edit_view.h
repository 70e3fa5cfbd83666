#pragma once

#include "base/loadable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class AudioEditControls;
class CircularLoader;
class EditableArtifact;
class EditableAudioArtifact;
class EditableVideoArtifact;
class ElegantIconButton;
class KitLabel;
class MediaArtifactView;
class PlayedMediaArtifact;
class PrimaryButton;
class TextActionButton;

// "Edit video" in the panel header of a playing video: turns the open
// video into an editable copy through the panel. While the panel prepares
// the copy a spinner takes the button's place; a failure (the video tools
// missing, a download or probe failing) is the panel's own error.
class VideoEditHeaderAction : public QWidget {
    Q_OBJECT
public:
    VideoEditHeaderAction(ArtifactPanelController* controller, qreal iconSize, QWidget* parent = nullptr);
    ElegantIconButton* button() const { return _button; }
    bool isBusy() const;

private:
    void sync();
    // Offers the tools' download when they are missing, then asks the panel
    // for the editable copy.
    static QCoro::Task<> openEditor(
        QPointer<VideoEditHeaderAction> self, QPointer<ArtifactPanelController> controller);

    QPointer<ArtifactPanelController> _controller;
    ElegantIconButton* _button = nullptr;
    CircularLoader* _spinner = nullptr;
};

// The audio player's "Edit": "Opening…" with a small spinner, disabled,
// while the panel prepares the editable copy.
class AudioEditButton : public QWidget {
    Q_OBJECT
public:
    explicit AudioEditButton(ArtifactPanelController* controller, QWidget* parent = nullptr);
    TextActionButton* button() const { return _button; }

private:
    void sync();
    // Offers the tools' download when they are missing, then asks the panel
    // for the editable copy.
    static QCoro::Task<> openEditor(
        QPointer<AudioEditButton> self, QPointer<ArtifactPanelController> controller);

    QPointer<ArtifactPanelController> _controller;
    TextActionButton* _button = nullptr;
    CircularLoader* _spinner = nullptr;
    bool _askingForTools = false;
};

// The panel body while a video or an audio file is open for editing: the
// staged local copy played by the usual player, "Done" to go back to
// playing the original, and for a video with edits "Save as new version"
// (built, uploaded and bound as a derived version of the original). A
// failed save keeps the edit and shows why.
class MediaEditView : public QWidget {
    Q_OBJECT
public:
    MediaEditView(
        EditableVideoArtifact* video, ArtifactPanelController* controller, QWidget* parent = nullptr);
    MediaEditView(
        EditableAudioArtifact* audio, ArtifactPanelController* controller, QWidget* parent = nullptr);
    ~MediaEditView() override;

    TextActionButton* doneButton() const { return _done; }
    // A video's way into the full-screen editor.
    TextActionButton* openEditorButton() const { return _openEditor; }
    // The line naming a reopened edit's music that was left out, or null.
    KitLabel* missingMusicLabel() const { return _notice; }
    PrimaryButton* saveButton() const { return _save; }
    MediaArtifactView* player() const { return _player; }
    // The trim, volume, fade and effect controls of an audio edit.
    AudioEditControls* audioControls() const { return _audioControls; }
    // The preview's address (the staged file).
    QString previewUrl() const;
    QString errorText() const;
    bool isSaving() const { return _submission.isLoading(); }

private:
    void build(PlayedMediaArtifact* preview, bool video);
    void followPanelVisibility();
    void sync();
    void finish();
    void save();

    QPointer<EditableVideoArtifact> _video;
    QPointer<EditableAudioArtifact> _audio;
    QPointer<ArtifactPanelController> _controller;
    QPointer<PlayedMediaArtifact> _preview;
    MediaArtifactView* _player = nullptr;
    AudioEditControls* _audioControls = nullptr;
    TextActionButton* _done = nullptr;
    TextActionButton* _openEditor = nullptr;
    PrimaryButton* _save = nullptr;
    KitLabel* _error = nullptr;
    KitLabel* _notice = nullptr;
    // The save on its way.
    LoadOnly _submission;
    bool _panelVisible = true;
};

namespace artifact_viewers {
// Pushes the full-screen video editor over the panel's editable video
// ("/documents/video/<file id>/editor"); false when the panel holds none.
bool openVideoEditor(const ArtifactPanelController& controller);
// "This music isn't on this computer any more, so it was left out: a.mp3,
// b.mp3"; empty without names.
QString missingMusicNotice(const QStringList& names);
// "Edit video" for a video the panel plays, or nullptr.
QWidget* createMediaEditHeaderActions(ArtifactPanelController& controller, QWidget* parent);
// The editing body for an editable video or audio file, or nullptr.
QWidget* createMediaEditView(ArtifactPanelController& controller, QWidget* parent);
} // namespace artifact_viewers
