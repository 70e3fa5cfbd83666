#pragma once

#include <QByteArray>
#include <QList>

namespace voice_levels {
// Root mean square of 16-bit little-endian signed samples scaled to -1..1;
// a last odd byte is skipped, an empty chunk is 0.
double rms(const QByteArray& pcm);
// A new list: `levels` without its oldest entries beyond `cap - 1`, then `level`.
QList<double> appended(const QList<double>& levels, double level, int cap);
} // namespace voice_levels
