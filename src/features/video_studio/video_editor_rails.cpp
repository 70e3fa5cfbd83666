#include "features/video_studio/video_editor_rails.h"

#include "data/artifacts/media_clock.h"

#include <algorithm>
#include <cmath>

namespace {

int evenDimension(double value)
{
    qint64 rounded = std::llround(value);
    if (rounded % 2 != 0)
        rounded -= 1;
    return int(std::clamp<qint64>(rounded, 2, 1'048'576));
}

QString sizeText(QSize size)
{
    return QString::number(size.width()) + QStringLiteral(" × ") + QString::number(size.height());
}

} // namespace

QSize videoOutputSize(const VideoSourceInfo& source, const VideoEditParams& params)
{
    const bool rotated = params.quarterTurns % 2 != 0;
    const double baseWidth = rotated ? source.height : source.width;
    const double baseHeight = rotated ? source.width : source.height;
    return { evenDimension(baseWidth * (params.cropRight - params.cropLeft) * params.scale),
        evenDimension(baseHeight * (params.cropBottom - params.cropTop) * params.scale) };
}

qint64 videoOutputLengthMs(const VideoSourceInfo& source, const VideoEditParams& params)
{
    const qint64 duration = std::max<qint64>(0, source.durationMs);
    qint64 end = params.trimEndMs;
    if (end < 1 || end > duration)
        end = duration;
    const qint64 kept = std::clamp<qint64>(end - params.trimStartMs, 0, duration);
    const double speed = params.speed > 0 ? params.speed : 1.0;
    return std::llround(double(kept) / speed);
}

QString videoLengthText(qint64 ms)
{
    return mediaClockText(std::llround(double(ms) / 1000.0), ClockMinutes::twoDigits);
}

QString videoTracksText(const VideoSourceInfo& source, const VideoEditParams& params)
{
    const qsizetype count
        = params.musicTracks.size() + (source.hasAudio && params.originalVolume > 0 ? 1 : 0);
    if (count == 0)
        return QStringLiteral("Silent");
    if (count == 1)
        return QStringLiteral("1 audio track");
    return QString::number(count) + QStringLiteral(" audio tracks");
}

QString videoVolumeText(double volume)
{
    if (volume <= 0)
        return QStringLiteral("Muted");
    return QString::number(std::llround(volume * 100)) + QLatin1Char('%');
}

QList<VideoLayerRow> videoLayerRows(const VideoSourceInfo& source, const VideoEditParams& params)
{
    QList<VideoLayerRow> rows;
    rows.append({ VideoLayerRow::Kind::picture, QStringLiteral("Picture"),
        sizeText(QSize(source.width, source.height)), false });
    if (source.hasAudio)
        rows.append({ VideoLayerRow::Kind::originalSound, QStringLiteral("Original sound"),
            videoVolumeText(params.originalVolume), params.originalVolume <= 0 });
    for (const VideoAudioTrack& track : params.musicTracks)
        rows.append(
            { VideoLayerRow::Kind::music, track.name, videoVolumeText(track.volume), track.volume <= 0 });
    return rows;
}

VideoDetails videoDetails(const VideoSourceInfo& source, const VideoEditParams& params)
{
    const QSize sourceSize(source.width, source.height);
    const QSize outputSize = videoOutputSize(source, params);
    const qint64 outputLength = videoOutputLengthMs(source, params);
    VideoDetails details;
    details.source = {
        { QStringLiteral("Size"), sizeText(sourceSize), false },
        { QStringLiteral("Length"), videoLengthText(source.durationMs), false },
        { QStringLiteral("Sound"), source.hasAudio ? QStringLiteral("Yes") : QStringLiteral("None"), false },
    };
    const bool sizeDiffers = outputSize != sourceSize;
    const bool lengthDiffers = outputLength != source.durationMs;
    details.output = {
        { QStringLiteral("Size"), sizeText(outputSize), sizeDiffers },
        { QStringLiteral("Length"), videoLengthText(outputLength), lengthDiffers },
        { QStringLiteral("Speed"), QString::number(params.speed, 'f', 2) + QStringLiteral("×"),
            std::abs(params.speed - 1.0) > 0.001 },
        { QStringLiteral("Tracks"), videoTracksText(source, params), false },
    };
    // Music, volume, flips or a turned square change no figure above, yet
    // the build would not come out as the original.
    details.unchanged = !sizeDiffers && !lengthDiffers && params.isIdentity(source.durationMs);
    return details;
}
