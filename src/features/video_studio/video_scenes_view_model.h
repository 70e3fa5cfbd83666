#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/video_compose_service.h"
#include "features/video_studio/video_studio_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The scene list's arithmetic on a recipe's clip objects (JSON), without
// widgets.
namespace video_scenes {

// A clip's time member in whole milliseconds (truncated; missing or not a
// number: 0).
qint64 clipMs(const Json& clip, const char* key);
// A number member, `fallback` when missing or not a number.
double clipNumber(const Json& clip, const char* key, double fallback);
// Writes each clip's "start" so that it begins where the one before ends
// on the output timeline (the source span divided by a positive speed).
void recomputeStarts(Json& clips);
// The row dragged from `from` dropped before position `to` (0..count).
void moveClip(Json& clips, int from, int to);
// The row's name: the clip's "metadata" "name", else "Clip <position + 1>".
QString clipTitle(const Json& clip, int index);
// The source length in seconds with one decimal and "s".
QString sourceLengthText(const Json& clip);
// The speed chip's text, or nothing at a speed within 0.001 of 1.
std::optional<QString> speedChipText(const Json& clip);

// What the clip sheet edits.
struct ClipEdit {
    QString startText;
    QString endText;
    double speed = 1.0;
    double volume = 1.0;
};
ClipEdit clipEditFor(const Json& clip);
// The sheet's message for the two fields, or nothing when they pass.
std::optional<QString> validateClipTimes(const QString& startText, const QString& endText);
// The clip with the sheet's values (the fields must pass).
Json applyClipEdit(Json clip, const ClipEdit& edit);
// Slider positions and values: speed 0.5..2.0 in 30 steps, volume
// 0.0..10.0 in 100 steps.
int speedToSlider(double speed);
double sliderToSpeed(int position);
int volumeToSlider(double volume);
double sliderToVolume(int position);
QString speedLabel(double speed);
QString volumeLabel(double volume);

} // namespace video_scenes

struct VideoSceneRow {
    QString key; // the clip's "id", else its position
    QString title;
    QString length;
    std::optional<QString> speedChip;
    bool operator==(const VideoSceneRow&) const = default;
};

struct VideoMusicRow {
    QString name;
    QString gain; // "80%"
    bool operator==(const VideoMusicRow&) const = default;
};

struct VideoScenesState {
    bool hasComposition = false;
    bool editable = false;
    QList<VideoSceneRow> rows;
    QList<VideoMusicRow> music;
    bool dirty = false;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool building = false;
    std::optional<double> buildProgress;
    std::optional<QString> buildStage;

    // The state holds what the load gave, the load itself stands beside it
    // (VideoScenesViewModel::recipe()).
    bool canSave() const { return editable && dirty && !saving() && !building; }
    bool canBuild() const { return hasComposition && !saving() && !building; }
    bool operator==(const VideoScenesState&) const = default;
};

// The scenes page without widgets: loads the recipe, reorders and edits the
// clips of its video track in place, saves it as a derived version, builds
// it on the server, and asks before discarding.
class VideoScenesViewModel : public StateViewModel<VideoScenesState> {
    Q_OBJECT
public:
    VideoScenesViewModel(VideoComposePageArgs args, VideoStudioServices services, QObject* parent = nullptr);
    ~VideoScenesViewModel() override;

    QCoro::Task<> load();
    void reorder(int from, int to);
    // The clip at a row, for the sheet.
    std::optional<Json> clipAt(int index) const;
    void replaceClip(int index, Json clip);
    QCoro::Task<> save();
    // True when the build succeeded (the page then closes).
    QCoro::Task<bool> build();
    // True when the page may close.
    QCoro::Task<bool> handleBack();
    void close() { _closed = true; }

    QString documentId() const { return _documentId; }
    const std::optional<Json>& composition() const { return _composition; }
    // The recipe's load: its phase and failure (the loaded recipe is edited
    // as composition()).
    const LoadState& recipe() const { return _recipe; }

private:
    void adoptRecipe();
    Json* clips();
    void publishRows();
    void setState(VideoScenesState next);

    VideoComposePageArgs _args;
    VideoStudioServices _services;
    VideoComposeService _compose;
    QString _documentId;
    Loadable<std::optional<Json>> _recipe;
    std::optional<Json> _composition;
    int _videoTrack = -1; // the edited track's index in "tracks"
    bool _closed = false;
};
