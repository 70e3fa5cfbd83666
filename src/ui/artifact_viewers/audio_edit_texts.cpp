#include "ui/artifact_viewers/audio_edit_texts.h"

#include "data/artifacts/media_clock.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace audio_edit_texts {

QString clockText(qint64 ms)
{
    return mediaClockText(std::llround(double(ms) / 1000.0), ClockMinutes::asNeeded);
}

QString gainText(double gainDb)
{
    const QString number = QString::number(gainDb, 'f', 1);
    return (gainDb >= 0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" dB");
}

QString fadeText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1) + QLatin1Char('s');
}

qint64 fadeMaximumMs(const AudioEditParams& params, qint64 durationMs)
{
    return std::clamp<qint64>(params.trimmedDurationMs(durationMs) / 2, 0, 10'000);
}

QString footnote(const AudioEditParams& params)
{
    QStringList items;
    if (params.fadeInMs > 0 || params.fadeOutMs > 0)
        items << QStringLiteral("fades");
    if (params.normalize)
        items << QStringLiteral("evening out the volume");
    if (params.reverse)
        items << QStringLiteral("reverse");
    if (items.isEmpty())
        return QStringLiteral("Saves as .m4a.");
    QString joined = items.last();
    if (items.size() > 1)
        joined = items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
            + items.last();
    return QStringLiteral("You'll hear ") + joined + QStringLiteral(" once you save. Saves as .m4a.");
}

qint64 msAt(double x, double width, qint64 durationMs)
{
    if (width <= 0)
        return 0;
    return std::llround(std::clamp(x / width, 0.0, 1.0) * double(durationMs));
}

double startFraction(const AudioEditParams& params, qint64 durationMs)
{
    return durationMs < 1 ? 0.0 : std::clamp(double(params.trimStartMs) / double(durationMs), 0.0, 1.0);
}

double endFraction(const AudioEditParams& params, qint64 durationMs)
{
    return durationMs < 1
        ? 1.0
        : std::clamp(double(params.effectiveEndMs(durationMs)) / double(durationMs), 0.0, 1.0);
}

qint64 draggedStartMs(const AudioEditParams& params, qint64 durationMs, double width, double dx)
{
    const double x = startFraction(params, durationMs) * width + dx;
    const qint64 limit = std::max<qint64>(0, params.effectiveEndMs(durationMs) - 100);
    return std::clamp<qint64>(msAt(x, width, durationMs), 0, limit);
}

qint64 draggedEndMs(const AudioEditParams& params, qint64 durationMs, double width, double dx)
{
    const double x = endFraction(params, durationMs) * width + dx;
    const qint64 floor = std::min(durationMs, params.trimStartMs + 100);
    return std::clamp<qint64>(msAt(x, width, durationMs), floor, durationMs);
}

} // namespace audio_edit_texts
