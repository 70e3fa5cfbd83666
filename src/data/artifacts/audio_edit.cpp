#include "data/artifacts/audio_edit.h"

#include "base/json.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGainEpsilon = 0.001;

QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// 3 decimals without trailing zeros: -6, 3.5, 0.25.
QString factorText(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

QString AudioEditParams::canonical() const
{
    const Json text { { "fadeInMs", fadeInMs }, { "fadeOutMs", fadeOutMs },
        { "gainDb", QString::number(gainDb, 'f', 4).toDouble() }, { "normalize", normalize },
        { "reverse", reverse }, { "trimEndMs", trimEndMs }, { "trimStartMs", trimStartMs } };
    return QString::fromUtf8(json::dump(text));
}

qint64 AudioEditParams::effectiveEndMs(qint64 sourceDurationMs) const
{
    return trimEndMs >= 1 && trimEndMs <= sourceDurationMs ? trimEndMs : sourceDurationMs;
}

qint64 AudioEditParams::trimmedDurationMs(qint64 sourceDurationMs) const
{
    const qint64 span = effectiveEndMs(sourceDurationMs) - trimStartMs;
    return span < 1 ? 0 : span;
}

qint64 AudioEditParams::fadeOutStartMs(qint64 sourceDurationMs) const
{
    const qint64 start = trimmedDurationMs(sourceDurationMs) - fadeOutMs;
    return start > 0 ? start : 0;
}

bool AudioEditParams::reverseTooLongFor(qint64 sourceDurationMs) const
{
    return trimmedDurationMs(sourceDurationMs) > maxReverseMs;
}

bool AudioEditParams::isIdentity(qint64 sourceDurationMs) const
{
    return trimStartMs == 0 && effectiveEndMs(sourceDurationMs) == sourceDurationMs
        && std::abs(gainDb) < kGainEpsilon && fadeInMs == 0 && fadeOutMs == 0 && !normalize && !reverse;
}

double AudioEditParams::linearGain() const
{
    return std::abs(gainDb) < kGainEpsilon ? 1.0 : std::pow(10.0, gainDb / 20.0);
}

QStringList buildAudioFfmpegArgs(
    const AudioSourceInfo& source, const QString& input, const QString& output, const AudioEditParams& params)
{
    const qint64 duration = source.durationMs;
    const qint64 end = params.effectiveEndMs(duration);
    const qint64 kept = params.trimmedDurationMs(duration);
    QStringList args { QStringLiteral("-y"), QStringLiteral("-hide_banner") };
    args << toolInputArgs(input);
    QStringList filters;
    if (params.trimStartMs >= 1 || end < duration) {
        filters << QStringLiteral("atrim=start=") + secondsText(params.trimStartMs) + QStringLiteral(":end=")
                + secondsText(end)
                << QStringLiteral("asetpts=PTS-STARTPTS");
    }
    if (params.reverse)
        filters << QStringLiteral("areverse");
    if (std::abs(params.gainDb) >= kGainEpsilon)
        filters << QStringLiteral("volume=") + factorText(params.gainDb) + QStringLiteral("dB");
    if (params.fadeInMs > 0)
        filters << QStringLiteral("afade=t=in:st=0:d=") + secondsText(params.fadeInMs);
    if (params.fadeOutMs > 0 && kept > 0) {
        filters << QStringLiteral("afade=t=out:st=") + secondsText(params.fadeOutStartMs(duration))
                + QStringLiteral(":d=") + secondsText(std::min(kept, params.fadeOutMs));
    }
    if (params.normalize)
        filters << QStringLiteral("loudnorm=I=-16:TP=-1.5:LRA=11");
    if (!filters.isEmpty())
        args << QStringLiteral("-af") << filters.join(QLatin1Char(','));
    args << QStringLiteral("-vn") << QStringLiteral("-map_metadata") << QStringLiteral("-1")
         << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
         << QStringLiteral("192k") << output;
    return args;
}
