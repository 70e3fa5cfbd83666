#pragma once

#include "data/artifacts/video_edit.h"
#include "studio/studio_dialogs.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ArtifactPanelController;
class EditableVideoArtifact;
class ElegantIconButton;
class KitLabel;
class MediaSliderRow;
class PrimaryButton;
class QBoxLayout;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class TextActionButton;
class VideoEditorStage;
class WaveformTrimBar;

// What the video editor's controls show and where their drags lead,
// without widgets.
namespace video_editor {

// The milliseconds under `x` of a bar `width` wide, rounded, within 0..D.
qint64 msAt(double x, double width, qint64 durationMs);
// A tap or drag on the bar seeks there, kept inside the trim.
qint64 seekMs(const VideoEditParams& params, qint64 durationMs, double x, double width);
// The start grip moved by `dx`: kept at least 200 ms before the end; the
// end grip: kept at least 200 ms after the start. Where those bounds cross
// (a source or a span under 200 ms) the grip stays where it is.
qint64 draggedStartMs(const VideoEditParams& params, qint64 durationMs, double width, double dx);
qint64 draggedEndMs(const VideoEditParams& params, qint64 durationMs, double width, double dx);
// "00:04 – 00:10   (00:03 final)".
QString clockText(const VideoEditParams& params, qint64 durationMs);
// "1.25×".
QString speedText(double speed);
// round(value × 100) and "%".
QString percentText(double value);

} // namespace video_editor

// The editing surface of the panel's editable video: the stage, and below it
// a tray (scrolling when short of room) with the trim bar, play, the clock,
// "Reset" and "Done", the tools, the sliders, the audio rows and the build
// row; in crop mode a single row instead. Every control calls one step of
// the artifact; the widgets persist and follow the artifact when it changes.
// In a narrow room the clock gets a line of its own above the buttons, the
// sliders go under their labels and the build button under its text.
class VideoEditorView : public QWidget {
    Q_OBJECT
public:
    // `title` names the copy that "Done" offers to save; `pickMusic` asks for
    // a music file (its path, or empty), unset: the platform's file picker.
    VideoEditorView(EditableVideoArtifact* video, ArtifactPanelController* controller, StudioDialogs dialogs,
        QString title, QWidget* parent = nullptr);

    using MusicPicker = std::function<QString(QWidget* parent)>;
    void setMusicPicker(MusicPicker picker) { _pickMusic = std::move(picker); }

    VideoEditorStage* stage() const { return _stage; }
    WaveformTrimBar* trimBar() const { return _trim; }
    TextActionButton* playButton() const { return _play; }
    QString clockText() const;
    TextActionButton* resetButton() const { return _reset; }
    TextActionButton* doneButton() const { return _done; }
    ElegantIconButton* cropTool() const { return _cropTool; }
    ElegantIconButton* rotateLeftTool() const { return _rotateLeft; }
    ElegantIconButton* rotateRightTool() const { return _rotateRight; }
    ElegantIconButton* flipHTool() const { return _flipH; }
    ElegantIconButton* flipVTool() const { return _flipV; }
    MediaSliderRow* speedRow() const { return _speed; }
    MediaSliderRow* sizeRow() const { return _size; }
    MediaSliderRow* originalRow() const { return _original; }
    KitLabel* noSoundLabel() const { return _noSound; }
    TextActionButton* addMusicButton() const { return _addMusic; }
    // The music rows by track id.
    MediaSliderRow* musicRow(const QString& trackId) const { return _musicRows.value(trackId); }
    QStringList musicRowOrder() const;
    QString exportText() const;
    PrimaryButton* buildButton() const { return _build; }
    TextActionButton* cancelButton() const { return _cancel; }
    // Crop mode's row: "Clear" and "Done".
    QWidget* cropRow() const { return _cropRow; }
    TextActionButton* cropClearButton() const { return _cropClear; }
    PrimaryButton* cropDoneButton() const { return _cropDone; }
    // "Done": ends the edit, first offering to save a copy of unsaved edits.
    void finish();
    // The controls laid out for a narrow room (below 600 px at 100 % zoom).
    bool isNarrow() const { return _narrow; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNarrow(bool narrow);
    void fitTray();
    QList<MediaSliderRow*> sliderRows() const;
    void buildControls(QVBoxLayout* column);
    void sync();
    void syncPlayer();
    void syncMusic();
    void togglePlay();
    void addMusic();

    QPointer<EditableVideoArtifact> _video;
    QPointer<ArtifactPanelController> _controller;
    StudioDialogs _dialogs;
    QString _title;
    MusicPicker _pickMusic;
    bool _closing = false;
    bool _narrow = false;
    QGridLayout* _transport = nullptr;
    QBoxLayout* _exportRow = nullptr;
    VideoEditorStage* _stage = nullptr;
    QScrollArea* _tray = nullptr;
    QWidget* _controls = nullptr;
    QWidget* _cropRow = nullptr;
    TextActionButton* _cropClear = nullptr;
    PrimaryButton* _cropDone = nullptr;
    WaveformTrimBar* _trim = nullptr;
    TextActionButton* _play = nullptr;
    KitLabel* _clock = nullptr;
    TextActionButton* _reset = nullptr;
    TextActionButton* _done = nullptr;
    ElegantIconButton* _cropTool = nullptr;
    ElegantIconButton* _rotateLeft = nullptr;
    ElegantIconButton* _rotateRight = nullptr;
    ElegantIconButton* _flipH = nullptr;
    ElegantIconButton* _flipV = nullptr;
    MediaSliderRow* _speed = nullptr;
    MediaSliderRow* _size = nullptr;
    MediaSliderRow* _original = nullptr;
    KitLabel* _noSound = nullptr;
    TextActionButton* _addMusic = nullptr;
    QVBoxLayout* _musicColumn = nullptr;
    QHash<QString, MediaSliderRow*> _musicRows;
    KitLabel* _exportText = nullptr;
    QWidget* _progress = nullptr;
    PrimaryButton* _build = nullptr;
    TextActionButton* _cancel = nullptr;
};
