#include "data/voice/voice_levels.h"

#include <QtEndian>

#include <cmath>

namespace voice_levels {

double rms(const QByteArray& pcm)
{
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return 0.0;
    const auto* bytes = reinterpret_cast<const uchar*>(pcm.constData());
    double sum = 0.0;
    for (qsizetype i = 0; i < samples; ++i) {
        const double sample = qFromLittleEndian<qint16>(bytes + 2 * i) / 32768.0;
        sum += sample * sample;
    }
    return std::sqrt(sum / double(samples));
}

QList<double> appended(const QList<double>& levels, double level, int cap)
{
    QList<double> out;
    const qsizetype keep = qMin<qsizetype>(levels.size(), cap - 1);
    out.reserve(keep + 1);
    for (qsizetype i = levels.size() - keep; i < levels.size(); ++i)
        out.append(levels.at(i));
    out.append(level);
    return out;
}

} // namespace voice_levels
