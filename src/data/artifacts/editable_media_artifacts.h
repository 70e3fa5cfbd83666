#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/audio_edit.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/media_build_unit.h"
#include "data/artifacts/video_edit.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class FfmpegRenderHandle;

using VideoRenderPhase = MediaBuildPhase;
using AudioRenderPhase = MediaBuildPhase;

// A video being edited: a staged local copy of the file and the edit kept as
// parameters; the edited file is built with the local video tools when a
// save or an export needs it. It keeps no bytes it was opened from. The
// staged copy belongs to the panel, which removes it when editing ends; the
// built file is this artifact's own.
class EditableVideoArtifact : public EditableArtifact {
    Q_OBJECT
public:
    EditableVideoArtifact(VideoSourceInfo sourceInfo, QString sourcePath,
        std::optional<QString> sourceArtifactId, QString sourceUrl, QObject* parent = nullptr);
    ~EditableVideoArtifact() override;

    QString kind() const override { return QStringLiteral("video"); }
    DocumentFormat format() const override { return DocumentFormat::video; }
    // "video:" + 16 hex digits of the address's SHA-256 + ":" + the SHA-256
    // of the edit's canonical text.
    QString fingerprint() const override;
    // Builds the edited file unless one is built; throws the build's failure.
    QCoro::Task<> flush() override;
    // The built file's bytes; throws std::logic_error before a build.
    QByteArray serialize() const override;
    // Hidden, a playing preview pauses.
    void onVisibilityChanged(bool visible) override;

    // The preview player on the staged copy, made with the artifact (null
    // when no player could be made). It plays at the edit's speed and at the
    // original sound's volume (at most 1.0) and is kept inside the trim:
    // reaching the end goes back to the start and pauses, a position more
    // than 250 ms before the start jumps to it. Turns and mirrors are the
    // editor's to draw; crop, size and music are only in the built file.
    MediaPlayerController* player() const { return _player; }
    bool isPlayerReady() const { return _playerReady; }
    bool hasPlayerFailed() const { return _playerFailed; }
    // The editor shows the crop overlay instead of its other controls. View
    // state: it does not make the edit dirty. Switching on pauses the preview.
    bool isCropping() const { return _cropping; }
    void setCropping(bool cropping);

    const VideoSourceInfo& sourceInfo() const { return _sourceInfo; }
    const QString& sourcePath() const { return _sourcePath; }
    const std::optional<QString>& sourceArtifactId() const { return _sourceArtifactId; }
    const QString& sourceUrl() const { return _sourceUrl; }
    const VideoEditParams& params() const { return _params; }
    VideoRenderPhase renderPhase() const { return _build->phase(); }
    double renderProgress() const { return _build->progress(); }
    const std::optional<QString>& renderError() const { return _build->error(); }
    bool isBuilt() const { return _build->isBuilt(); }
    // The names of the saved edit's music files that were no longer on this
    // computer when it reopened, and were left out of the edit.
    const QStringList& missingMusic() const { return _missingMusic; }
    void setMissingMusic(QStringList names) { _missingMusic = std::move(names); }

    // A new edit: nothing happens when it is the same edit; otherwise the
    // built file is dropped and the artifact turns dirty. Refused once
    // disposed.
    void update(const VideoEditParams& params);
    // Back to no edit, deleting the music copies this artifact staged; the
    // dirty flag stays as it is.
    void resetAll();
    // The named steps of an edit, each a new edit through update().
    void setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs);
    void setCrop(double left, double top, double right, double bottom);
    void rotate(bool clockwise);
    void toggleFlipH();
    void toggleFlipV();
    void setSpeed(double speed);
    void setOriginalVolume(double volume);
    // Stages a copy of the music file in the temporary folder ("nuvoro_music_",
    // a UUID and the name's extension) and adds it as a track at full
    // volume. A copy that fails sets the build error "Couldn't read that
    // audio file." and leaves the edit as it was.
    void addMusicTrack(const QString& fileName, const QString& filePath);
    // Drops the first track of that id, deleting its copy when this
    // artifact staged it.
    void removeMusicTrack(const QString& trackId);
    void setMusicVolume(const QString& trackId, double volume);
    // The music copies addMusicTrack staged and that are still in use.
    const QStringList& stagedMusicPaths() const { return _stagedMusic; }
    // Builds the edited file unless one exists; concurrent callers share one
    // build. With `rethrowOnFailure` the build's failure is passed on.
    QCoro::Task<> exportVideo(bool rethrowOnFailure = false);
    void cancelExport();

protected:
    void release() override;

private:
    void notifyChanged();
    void openPlayer();
    void enforceTrimBounds();
    void applyPaceAndVolume(double speedChange, double volumeChange);

    VideoSourceInfo _sourceInfo;
    QString _sourcePath;
    std::optional<QString> _sourceArtifactId;
    QString _sourceUrl;
    VideoEditParams _params;
    std::shared_ptr<MediaBuildUnit> _build;
    QStringList _missingMusic;
    QStringList _stagedMusic;
    QPointer<MediaPlayerController> _player;
    bool _playerReady = false;
    bool _playerFailed = false;
    bool _cropping = false;
    bool _firstUpdateLogged = false;
};

// What the video editor's route is opened with, taken from the panel's open
// video.
struct VideoEditorPageArgs {
    QPointer<EditableVideoArtifact> video; // the panel's own, edited in place
    QString title;
    std::optional<QString> backendArtifactId; // absent: not a stored document
    std::optional<QString> conversationId; // where the video was opened from
};

// An audio file being edited: a staged local copy, its waveform peaks and
// the edit kept as parameters; the edited file (m4a) is built with the local
// video tools when a save or an export needs it. After a save to the source
// the saved file becomes the new source (staged, measured and drawn anew), so
// that the next edit starts from what was saved.
class EditableAudioArtifact : public EditableArtifact {
    Q_OBJECT
public:
    EditableAudioArtifact(AudioSourceInfo sourceInfo, QString sourcePath, QList<double> peaks,
        QString sourceUrl, QObject* parent = nullptr);
    ~EditableAudioArtifact() override;

    QString kind() const override { return QStringLiteral("audio"); }
    DocumentFormat format() const override { return DocumentFormat::audio; }
    // "audio:" + 16 hex digits of the address's SHA-256 + ":" + the SHA-256
    // of the edit's canonical text.
    QString fingerprint() const override;
    // Builds the edited file unless one is built; throws the build's failure.
    QCoro::Task<> flush() override;
    // The built file's bytes; before a build the staged file's without
    // edits, nothing with them.
    QByteArray serialize() const override;
    // After a save: back to no edit. Given the saved bytes, they become the
    // new source.
    void markClean(const std::optional<QByteArray>& newOriginalBytes = std::nullopt) override;

    const AudioSourceInfo& sourceInfo() const { return _sourceInfo; }
    const QString& sourcePath() const { return _sourcePath; }
    const QList<double>& peaks() const { return _peaks; }
    const QString& sourceUrl() const { return _sourceUrl; }
    const AudioEditParams& params() const { return _params; }
    AudioRenderPhase renderPhase() const { return _build->phase(); }
    double renderProgress() const { return _build->progress(); }
    const std::optional<QString>& renderError() const { return _build->error(); }
    bool isBuilt() const { return _build->isBuilt(); }
    // The saved file is being measured as the new source.
    bool isRestaging() const { return _restage != nullptr; }

    // What the preview plays: the kept span at the gain (up to 2.0); fades,
    // normalising and reversing are heard only in the built file.
    qint64 previewClipStartMs() const { return _params.trimStartMs; }
    qint64 previewClipEndMs() const { return _params.effectiveEndMs(_sourceInfo.durationMs); }
    double previewVolume() const;

    // A new edit: nothing happens when it is the same edit; otherwise the
    // built file goes and the artifact turns dirty. Refused once disposed.
    void update(const AudioEditParams& params);
    void setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs);
    void setGainDb(double gainDb);
    void setFadeIn(qint64 ms);
    void setFadeOut(qint64 ms);
    void toggleNormalize();
    // Switching on is refused for a kept span over ten minutes.
    void toggleReverse();
    void resetAll();
    // Builds the edited file unless one exists; concurrent callers share one
    // build. Throws the build's failure (not a cancellation).
    QCoro::Task<> exportAudio();
    void cancelExport();

protected:
    void release() override;

private:
    void notifyChanged();
    QCoro::Task<> restage(QByteArray saved);

    AudioSourceInfo _sourceInfo;
    QString _sourcePath;
    QList<double> _peaks;
    QString _sourceUrl;
    AudioEditParams _params;
    std::shared_ptr<MediaBuildUnit> _build;
    // The source this artifact staged itself from a save; deleted when it ends.
    std::optional<QString> _ownStagedPath;
    std::shared_ptr<SharedFlight<bool>> _restage;
};

// The address's SHA-256 as the first 16 lower-case hexadecimal digits.
QString shortUrlHash(const QString& url);
