#pragma once

#include <QByteArray>

// Wraps 16-bit little-endian mono samples in a WAV file, for the stand-in's
// spoken clips and digests.
QByteArray monoWav16(const QByteArray& pcm, int sampleRate);
