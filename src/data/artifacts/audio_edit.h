#pragma once

#include "data/artifacts/video_edit.h"

#include <QString>
#include <QStringList>

// The parametric edit of an audio file: trim, gain, fades, loudness
// normalisation and reversal. The default value changes nothing.
struct AudioEditParams {
    qint64 trimStartMs = 0;
    // Below 1 or beyond the source: to the end of the source.
    qint64 trimEndMs = 0;
    double gainDb = 0.0;
    qint64 fadeInMs = 0;
    qint64 fadeOutMs = 0;
    bool normalize = false;
    bool reverse = false;

    // The identity of an edit: equal texts are the same edit.
    QString canonical() const;
    bool isIdentity(qint64 sourceDurationMs) const;
    qint64 effectiveEndMs(qint64 sourceDurationMs) const;
    qint64 trimmedDurationMs(qint64 sourceDurationMs) const;
    // Where the fade-out starts within the kept span; 0 when it covers it all.
    qint64 fadeOutStartMs(qint64 sourceDurationMs) const;
    // Kept spans longer than this are not reversed (the tool holds them whole).
    static constexpr qint64 maxReverseMs = 600'000;
    bool reverseTooLongFor(qint64 sourceDurationMs) const;
    // The linear gain of `gainDb` (1 below a thousandth of a decibel).
    double linearGain() const;
};

// The video tool's argument list (without the executable) that builds the
// edited audio as AAC into `output`.
QStringList buildAudioFfmpegArgs(const AudioSourceInfo& source, const QString& input, const QString& output,
    const AudioEditParams& params);
