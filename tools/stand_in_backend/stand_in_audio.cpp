#include "stand_in_audio.h"

#include <QtEndian>

QByteArray monoWav16(const QByteArray& pcm, int sampleRate)
{
    QByteArray wav;
    wav.reserve(44 + pcm.size());
    const auto put32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto put16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate * 2)); // bytes a second
    put16(2); // bytes a frame
    put16(16); // bits a sample
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}
