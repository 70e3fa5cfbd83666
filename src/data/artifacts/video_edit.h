#pragma once

#include "base/json.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One music track mixed under an edited video.
struct VideoAudioTrack {
    QString id;
    QString localPath;
    QString name;
    double volume = 1.0;

    VideoAudioTrack copyWith(double newVolume) const;
};

// What the probe tool read of a video: the display size (already turned by
// its rotation tag), the length and whether it has sound.
struct VideoSourceInfo {
    int width = 0;
    int height = 0;
    qint64 durationMs = 0;
    bool hasAudio = false;
};

struct AudioSourceInfo {
    qint64 durationMs = 0;
};

// The video encoders a build may use, in the order they are tried.
enum class VideoEncoder { mediaFoundation, openH264, mpeg4, x264 };
QString videoEncoderName(VideoEncoder encoder);

// The parametric edit of a video: trim, turns, flips, crop, scale, speed,
// the source's volume and music. The default value changes nothing.
struct VideoEditParams {
    qint64 trimStartMs = 0;
    // Below 1 or beyond the source: to the end of the source.
    qint64 trimEndMs = 0;
    int quarterTurns = 0;
    bool flipH = false;
    bool flipV = false;
    // Edges of the kept rectangle, fractions of the turned picture.
    double cropLeft = 0.0;
    double cropTop = 0.0;
    double cropRight = 1.0;
    double cropBottom = 1.0;
    double scale = 1.0;
    double speed = 1.0;
    double originalVolume = 1.0;
    QList<VideoAudioTrack> musicTracks;

    // The identity of an edit: equal texts are the same edit.
    QString canonical() const;
    bool isIdentity(qint64 sourceDurationMs) const;
    VideoEditParams withoutCrop() const;
    bool hasCrop() const;
    qint64 effectiveEndMs(qint64 sourceDurationMs) const;
    qint64 trimmedDurationMs(qint64 sourceDurationMs) const;
    qint64 outputDurationMs(qint64 sourceDurationMs) const;
};

// The speeds a build can make; a recipe's speed and the output duration use
// the value limited to them.
inline constexpr double kMinSpeed = 0.5;
inline constexpr double kMaxSpeed = 2.0;
double clampedSpeed(double speed);
// The sizes the editor offers; a recipe's scale is read limited to them.
inline constexpr double kMinScale = 0.1;
inline constexpr double kMaxScale = 1.0;
// The gains the editor's volume sliders offer (linear, 0 mutes); a
// recipe's gains are read limited to them.
inline constexpr double kMinGain = 0.0;
inline constexpr double kMaxGain = 2.0;
// The smallest share of the picture's width and of its height that a crop
// keeps, as the crop overlay's corners allow.
inline constexpr double kMinCropShare = 0.05;

// One input of the video tool: only local files may be read, so a path that
// looks like an address or a protocol is still read as a file.
QStringList toolInputArgs(const QString& path);

// The largest even whole number not above `size`, at least 2.
int evenDim(double size);

// The video tool's complete argument list (without the executable) that
// builds `output` from `input` with `params`.
QStringList buildFfmpegArgs(VideoEncoder encoder, const VideoSourceInfo& source, const QString& input,
    const QString& output, const VideoEditParams& params);

// The composition recipe ("videoCompositionV1") saved beside a derived
// version, and back. fromComposition never throws: anything it does not
// understand gives nothing. The recipe names each music file by its file name
// only; reading it back keeps a track only when that file is still staged in
// `stagingFolder` (the temporary folder) and lists the names of the others in
// `droppedTracks`. A number that is not finite, a time beyond any video's
// length or a start not before a closed end gives nothing too; a start below
// zero reads as 0, and speed, scale, gains and crop edges are held to what
// the editor offers (a crop keeps at least kMinCropShare of each side).
Json toComposition(
    const VideoEditParams& params, const QString& sourceDocumentId, const VideoSourceInfo& source);
std::optional<VideoEditParams> fromComposition(const Json& document,
    const QString& stagingFolder = QDir::tempPath(), QStringList* droppedTracks = nullptr);
// A one-line account of the edit ("Trimmed to 1:15, Rotated 90°"); empty
// when nothing changed.
QString summarizeVideoEdit(const VideoEditParams& params, qint64 sourceDurationMs);
