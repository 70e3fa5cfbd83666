#include "data/artifacts/video_edit.h"

#include "base/debug_print.h"
#include "data/artifacts/media_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double kEditEpsilon = 0.001;

double roundTo4(double value)
{
    return QString::number(value, 'f', 4).toDouble();
}

// 3 decimals without trailing zeros: 1.5, 2, 0.75, 1.333.
QString factorText(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// `value` cut to an int, held to the int range; NaN gives 0.
int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(
        std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int evenFloor(double size)
{
    int value = clampedInt(std::floor(size));
    value -= value % 2;
    return std::max(value, 2);
}

int quarterTurnsOf(int turns)
{
    return turns & 3;
}

} // namespace

VideoAudioTrack VideoAudioTrack::copyWith(double newVolume) const
{
    VideoAudioTrack track = *this;
    track.volume = newVolume;
    return track;
}

QString videoEncoderName(VideoEncoder encoder)
{
    switch (encoder) {
    case VideoEncoder::mediaFoundation:
        return QStringLiteral("h264_mf");
    case VideoEncoder::openH264:
        return QStringLiteral("libopenh264");
    case VideoEncoder::mpeg4:
        return QStringLiteral("mpeg4");
    case VideoEncoder::x264:
        return QStringLiteral("libx264");
    }
    return QStringLiteral("libx264");
}

QString VideoEditParams::canonical() const
{
    Json tracks = Json::array();
    for (const VideoAudioTrack& track : musicTracks) {
        tracks.push_back(Json { { "id", json::toStd(track.id) },
            { "volume", QString::number(track.volume, 'f', 3).toDouble() } });
    }
    const Json text { { "cropBottom", roundTo4(cropBottom) }, { "cropLeft", roundTo4(cropLeft) },
        { "cropRight", roundTo4(cropRight) }, { "cropTop", roundTo4(cropTop) }, { "flipH", flipH },
        { "flipV", flipV }, { "musicTracks", tracks }, { "originalVolume", roundTo4(originalVolume) },
        { "quarterTurns", quarterTurns }, { "scale", roundTo4(scale) }, { "speed", roundTo4(speed) },
        { "trimEndMs", trimEndMs }, { "trimStartMs", trimStartMs } };
    return QString::fromUtf8(json::dump(text));
}

bool VideoEditParams::hasCrop() const
{
    return cropLeft > kEditEpsilon || cropTop > kEditEpsilon || cropRight < 1.0 - kEditEpsilon
        || cropBottom < 1.0 - kEditEpsilon;
}

bool VideoEditParams::isIdentity(qint64 sourceDurationMs) const
{
    return trimStartMs == 0 && effectiveEndMs(sourceDurationMs) == sourceDurationMs && quarterTurns == 0
        && !flipH && !flipV && !hasCrop() && std::abs(scale - 1.0) < kEditEpsilon
        && std::abs(speed - 1.0) < kEditEpsilon && std::abs(originalVolume - 1.0) < kEditEpsilon
        && musicTracks.isEmpty();
}

VideoEditParams VideoEditParams::withoutCrop() const
{
    VideoEditParams copy = *this;
    copy.cropLeft = 0.0;
    copy.cropTop = 0.0;
    copy.cropRight = 1.0;
    copy.cropBottom = 1.0;
    return copy;
}

qint64 VideoEditParams::effectiveEndMs(qint64 sourceDurationMs) const
{
    return trimEndMs >= 1 && trimEndMs <= sourceDurationMs ? trimEndMs : sourceDurationMs;
}

qint64 VideoEditParams::trimmedDurationMs(qint64 sourceDurationMs) const
{
    const qint64 end = effectiveEndMs(sourceDurationMs);
    qint64 span = 0;
    // A span past the largest count is as long as a count goes; one below
    // the smallest keeps nothing.
    if (qSubOverflow(end, trimStartMs, &span))
        return end > trimStartMs ? std::numeric_limits<qint64>::max() : 0;
    return span < 1 ? 0 : span;
}

qint64 VideoEditParams::outputDurationMs(qint64 sourceDurationMs) const
{
    const double ms = std::round(double(trimmedDurationMs(sourceDurationMs)) / clampedSpeed(speed));
    if (ms >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(ms);
}

double clampedSpeed(double speed)
{
    if (!std::isfinite(speed))
        return 1.0;
    return std::clamp(speed, kMinSpeed, kMaxSpeed);
}

QStringList toolInputArgs(const QString& path)
{
    return { QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"),
        QStringLiteral("file:") + path };
}

int evenDim(double size)
{
    return evenFloor(size);
}

QStringList buildFfmpegArgs(VideoEncoder encoder, const VideoSourceInfo& source, const QString& input,
    const QString& output, const VideoEditParams& params)
{
    int width = source.width;
    int height = source.height;
    const qint64 kept = params.trimmedDurationMs(source.durationMs);
    QStringList args { QStringLiteral("-y"), QStringLiteral("-hide_banner") };
    if (params.trimStartMs > 0)
        args << QStringLiteral("-ss") << secondsText(params.trimStartMs);
    if (kept > 0)
        args << QStringLiteral("-t") << secondsText(kept);
    args << toolInputArgs(input);
    for (const VideoAudioTrack& track : params.musicTracks)
        args << QStringLiteral("-stream_loop") << QStringLiteral("-1") << toolInputArgs(track.localPath);

    QStringList videoFilters;
    switch (quarterTurnsOf(params.quarterTurns)) {
    case 1:
        videoFilters << QStringLiteral("transpose=1");
        std::swap(width, height);
        break;
    case 2:
        videoFilters << QStringLiteral("transpose=1,transpose=1");
        break;
    case 3:
        videoFilters << QStringLiteral("transpose=2");
        std::swap(width, height);
        break;
    default:
        break;
    }
    if (params.flipH)
        videoFilters << QStringLiteral("hflip");
    if (params.flipV)
        videoFilters << QStringLiteral("vflip");
    if (params.hasCrop()) {
        const int cropWidth
            = std::min(evenFloor((params.cropRight - params.cropLeft) * width), evenDim(width));
        const int cropHeight
            = std::min(evenFloor((params.cropBottom - params.cropTop) * height), evenDim(height));
        const int maxX = std::clamp(width - cropWidth, 0, width);
        const int maxY = std::clamp(height - cropHeight, 0, height);
        const int x = std::clamp(clampedInt(std::round(params.cropLeft * width)), 0, maxX);
        const int y = std::clamp(clampedInt(std::round(params.cropTop * height)), 0, maxY);
        videoFilters << QStringLiteral("crop=%1:%2:%3:%4").arg(cropWidth).arg(cropHeight).arg(x).arg(y);
        width = cropWidth;
        height = cropHeight;
    }
    if (std::abs(params.scale - 1.0) > kEditEpsilon) {
        width = evenFloor(width * params.scale);
        height = evenFloor(height * params.scale);
        videoFilters << QStringLiteral("scale=%1:%2").arg(width).arg(height);
    } else if (evenDim(width) != width || evenDim(height) != height) {
        width = evenDim(width);
        height = evenDim(height);
        videoFilters << QStringLiteral("scale=%1:%2").arg(width).arg(height);
    }
    const double speed = clampedSpeed(params.speed);
    const bool speedActive = std::abs(speed - 1.0) > kEditEpsilon;
    if (speedActive)
        videoFilters << QStringLiteral("setpts=PTS/") + factorText(speed);

    QStringList audioChains;
    QStringList audioLabels;
    if (source.hasAudio) {
        QStringList chain { QStringLiteral("volume=") + factorText(params.originalVolume) };
        if (speedActive)
            chain << QStringLiteral("atempo=") + factorText(speed);
        audioChains << QStringLiteral("[0:a:0]") + chain.join(QLatin1Char(',')) + QStringLiteral("[a0]");
        audioLabels << QStringLiteral("[a0]");
    }
    for (int i = 0; i < params.musicTracks.size(); ++i) {
        audioChains << QStringLiteral("[%1:a:0]volume=%2[m%3]")
                           .arg(i + 1)
                           .arg(factorText(params.musicTracks[i].volume))
                           .arg(i);
        audioLabels << QStringLiteral("[m%1]").arg(i);
    }

    QStringList graph;
    if (!videoFilters.isEmpty())
        graph << QStringLiteral("[0:v:0]") + videoFilters.join(QLatin1Char(',')) + QStringLiteral("[vout]");
    std::optional<QString> audioOut;
    if (audioLabels.size() == 1) {
        audioOut = audioLabels.first();
        graph << audioChains;
    } else if (audioLabels.size() > 1) {
        graph << audioChains;
        graph << audioLabels.join(QString())
                + QStringLiteral("amix=inputs=%1:duration=longest:normalize=0[aout]").arg(audioLabels.size());
        audioOut = QStringLiteral("[aout]");
    }
    if (!graph.isEmpty())
        args << QStringLiteral("-filter_complex") << graph.join(QLatin1Char(';'));
    args << QStringLiteral("-map")
         << (videoFilters.isEmpty() ? QStringLiteral("0:v:0") : QStringLiteral("[vout]"));
    if (audioOut)
        args << QStringLiteral("-map") << *audioOut;
    else
        args << QStringLiteral("-an");
    const qint64 outputMs = params.outputDurationMs(source.durationMs);
    if (outputMs > 0)
        args << QStringLiteral("-t") << secondsText(outputMs);
    args << QStringLiteral("-c:v") << videoEncoderName(encoder);
    if (encoder == VideoEncoder::x264) {
        args << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-crf")
             << QStringLiteral("20");
    } else {
        const qint64 kbps
            = std::clamp<qint64>(std::llround(double(width) * height * 30 * 0.08 / 1000.0), 1000, 20000);
        args << QStringLiteral("-b:v") << QString::number(kbps) + QLatin1Char('k');
    }
    args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (audioOut)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
             << QStringLiteral("192k");
    args << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-progress")
         << QStringLiteral("pipe:1") << QStringLiteral("-nostats") << output;
    return args;
}

Json toComposition(
    const VideoEditParams& params, const QString& sourceDocumentId, const VideoSourceInfo& source)
{
    const Json canvas { { "preset", source.width < source.height ? "portrait" : "landscape" },
        { "width", source.width }, { "height", source.height }, { "fps", 30 } };
    const Json transform { { "x", 0 }, { "y", 0 }, { "scale", roundTo4(params.scale) },
        { "rotation", quarterTurnsOf(params.quarterTurns) * 90 }, { "flipH", params.flipH },
        { "flipV", params.flipV }, { "opacity", 1 } };
    const Json crop { { "left", roundTo4(params.cropLeft) }, { "top", roundTo4(params.cropTop) },
        { "right", roundTo4(1.0 - params.cropRight) }, { "bottom", roundTo4(1.0 - params.cropBottom) } };
    const Json clip { { "id", "c1" }, { "assetId", json::toStd(sourceDocumentId) }, { "assetKind", "video" },
        { "start", 0 }, { "sourceIn", params.trimStartMs },
        { "sourceOut", params.effectiveEndMs(source.durationMs) }, { "transform", transform },
        { "crop", crop }, { "speed", roundTo4(params.speed) }, { "gain", roundTo4(params.originalVolume) },
        { "provenance",
            Json { { "producer", "manual-edit" }, { "operationName", "video_edit.parametric" } } },
        { "metadata", Json { { "trimEndWasOpen", params.trimEndMs < 1 } } } };
    Json tracks = Json::array();
    tracks.push_back(Json { { "id", "t1" }, { "kind", "video" }, { "clips", Json::array({ clip }) } });
    if (!params.musicTracks.isEmpty()) {
        Json clips = Json::array();
        for (const VideoAudioTrack& track : params.musicTracks) {
            clips.push_back(Json { { "id", json::toStd(track.id) }, { "assetId", nullptr },
                { "assetKind", "audio" }, { "start", 0 }, { "gain", roundTo4(track.volume) },
                { "metadata",
                    Json { { "name", json::toStd(track.name) },
                        { "localPath", json::toStd(QFileInfo(track.localPath).fileName()) } } } });
        }
        tracks.push_back(Json { { "id", "t2" }, { "kind", "audio" }, { "clips", clips } });
    }
    return Json { { "schema", "videoCompositionV1" }, { "canvas", canvas }, { "tracks", tracks } };
}

namespace {

// A number in a recipe that no edit can hold; the recipe is not read.
class UnreadableRecipe : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Beyond this no millisecond count is a time in a video; below it every
// whole number is exact in a double, and the span of two times fits.
constexpr double kLargestRecipeMs = 9007199254740992.0; // 2^53

std::optional<double> recipeNumber(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number))
        throw UnreadableRecipe(std::string(key) + " is not a finite number");
    return number;
}

bool recipeTrue(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<QString> recipeText(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

const Json& recipeObject(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value ? json::asObject(*value) : json::emptyObject();
}

// A time of the clip in whole milliseconds (the fraction cut off).
qint64 recipeTime(const Json& object, const char* key)
{
    const double ms = std::trunc(recipeNumber(object, key).value_or(0.0));
    if (std::abs(ms) > kLargestRecipeMs)
        throw UnreadableRecipe(std::string(key) + " is out of range");
    return qint64(ms);
}

} // namespace

namespace {

// The staged music file a recipe names, when it is a plain file name that
// exists in `stagingFolder`.
std::optional<QString> stagedMusicPath(const QString& recorded, const QString& stagingFolder)
{
    // Recipes written before kept the whole path: only its name counts.
    const QString name = QFileInfo(QString(recorded).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return std::nullopt;
    const QString path = QDir(stagingFolder).filePath(name);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return info.absoluteFilePath();
}

} // namespace

std::optional<VideoEditParams> fromComposition(
    const Json& document, const QString& stagingFolder, QStringList* droppedTracks)
{
    try {
        if (!document.is_object()
            || json::lenientString(document, "schema") != QStringLiteral("videoCompositionV1"))
            return std::nullopt;
        const Json* tracks = json::find(document, "tracks");
        if (!tracks || !tracks->is_array())
            return std::nullopt;
        std::optional<Json> videoClip;
        QList<Json> audioClips;
        for (const Json& track : *tracks) {
            const Json* clips = json::find(track, "clips");
            if (!track.is_object() || !clips || !clips->is_array())
                continue;
            const std::optional<QString> kind = json::lenientString(track, "kind");
            if (kind == QStringLiteral("video") && !videoClip) {
                if (!clips->empty() && clips->front().is_object())
                    videoClip = clips->front();
            } else if (kind == QStringLiteral("audio")) {
                for (const Json& clip : *clips) {
                    if (clip.is_object())
                        audioClips << clip;
                }
            }
        }
        if (!videoClip)
            return std::nullopt;
        const Json& clip = *videoClip;
        const Json& transform = recipeObject(clip, "transform");
        const Json& crop = recipeObject(clip, "crop");
        const Json& metadata = recipeObject(clip, "metadata");
        VideoEditParams params;
        // A clip cannot start before its source does.
        params.trimStartMs = std::max<qint64>(recipeTime(clip, "sourceIn"), 0);
        params.trimEndMs = recipeTrue(metadata, "trimEndWasOpen") ? 0 : recipeTime(clip, "sourceOut");
        if (params.trimEndMs >= 1 && params.trimStartMs >= params.trimEndMs)
            throw UnreadableRecipe("sourceIn is not before sourceOut");
        // Only the turn modulo four counts, so it is reduced while still a
        // real number: any finite angle gives a turn.
        const double turns
            = std::fmod(std::trunc(recipeNumber(transform, "rotation").value_or(0.0) / 90.0), 4.0);
        params.quarterTurns = int(turns) & 3;
        params.flipH = recipeTrue(transform, "flipH");
        params.flipV = recipeTrue(transform, "flipV");
        // Crop edges inside the picture and at least the overlay's least
        // share apart; crossed edges keep that sliver from the left or top.
        params.cropLeft = std::clamp(recipeNumber(crop, "left").value_or(0.0), 0.0, 1.0 - kMinCropShare);
        params.cropTop = std::clamp(recipeNumber(crop, "top").value_or(0.0), 0.0, 1.0 - kMinCropShare);
        params.cropRight = std::clamp(
            1.0 - recipeNumber(crop, "right").value_or(0.0), params.cropLeft + kMinCropShare, 1.0);
        params.cropBottom = std::clamp(
            1.0 - recipeNumber(crop, "bottom").value_or(0.0), params.cropTop + kMinCropShare, 1.0);
        params.scale = std::clamp(recipeNumber(transform, "scale").value_or(1.0), kMinScale, kMaxScale);
        params.speed = clampedSpeed(recipeNumber(clip, "speed").value_or(1.0));
        params.originalVolume = std::clamp(recipeNumber(clip, "gain").value_or(1.0), kMinGain, kMaxGain);
        for (const Json& music : audioClips) {
            const Json& musicMeta = recipeObject(music, "metadata");
            const std::optional<QString> path = recipeText(musicMeta, "localPath");
            const std::optional<QString> name = recipeText(musicMeta, "name");
            const std::optional<QString> id = recipeText(music, "id");
            if (!path || !name || !id)
                continue;
            const std::optional<QString> staged = stagedMusicPath(*path, stagingFolder);
            if (!staged) {
                if (droppedTracks)
                    *droppedTracks << *name;
                continue;
            }
            params.musicTracks << VideoAudioTrack { *id, *staged, *name,
                std::clamp(recipeNumber(music, "gain").value_or(1.0), kMinGain, kMaxGain) };
        }
        return params;
    } catch (const UnreadableRecipe& error) {
        debugPrint(QStringLiteral("[VIDEO_EDIT] recipe not read: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString summarizeVideoEdit(const VideoEditParams& params, qint64 sourceDurationMs)
{
    QStringList phrases;
    if (params.trimStartMs != 0 || params.effectiveEndMs(sourceDurationMs) != sourceDurationMs) {
        const qint64 seconds = std::llround(double(params.trimmedDurationMs(sourceDurationMs)) / 1000.0);
        phrases << QStringLiteral("Trimmed to ") + mediaClockText(seconds, ClockMinutes::asNeeded);
    }
    if (const int turns = quarterTurnsOf(params.quarterTurns); turns != 0)
        phrases << QStringLiteral("Rotated %1°").arg(turns * 90);
    if (params.flipH || params.flipV)
        phrases << QStringLiteral("Flipped");
    if (params.hasCrop())
        phrases << QStringLiteral("Cropped");
    if (std::abs(params.scale - 1.0) > kEditEpsilon)
        phrases << QStringLiteral("Resized");
    if (std::abs(params.speed - 1.0) > kEditEpsilon) {
        QString speed = QString::number(params.speed, 'f', 2);
        while (speed.endsWith(QLatin1Char('0')))
            speed.chop(1);
        if (speed.endsWith(QLatin1Char('.')))
            speed.chop(1);
        phrases << QStringLiteral("Speed ") + speed + QStringLiteral("×");
    }
    if (params.originalVolume <= kEditEpsilon)
        phrases << QStringLiteral("Original sound muted");
    else if (std::abs(params.originalVolume - 1.0) > kEditEpsilon)
        phrases << QStringLiteral("Volume adjusted");
    if (const qsizetype count = params.musicTracks.size(); count > 0)
        phrases << QString::number(count)
                + (count == 1 ? QStringLiteral(" music track") : QStringLiteral(" music tracks"));
    return phrases.join(QStringLiteral(", "));
}
