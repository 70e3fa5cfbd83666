#pragma once

#include "data/artifacts/audio_edit.h"

#include <QString>

// What the audio editor shows of an edit, without widgets.
namespace audio_edit_texts {

// Whole seconds (rounded) as minutes ":" two-digit seconds: "0:07", "12:30".
QString clockText(qint64 ms);
// "+0.0 dB", "-3.5 dB".
QString gainText(double gainDb);
// "1.3s".
QString fadeText(qint64 ms);
// Half the kept span, at most ten seconds.
qint64 fadeMaximumMs(const AudioEditParams& params, qint64 durationMs);
// What only the built file lets one hear, and the saved format.
QString footnote(const AudioEditParams& params);

// The millisecond under `x` of a bar `width` wide.
qint64 msAt(double x, double width, qint64 durationMs);
// A start handle dragged by `dx`: kept at least 100 ms before the end.
qint64 draggedStartMs(const AudioEditParams& params, qint64 durationMs, double width, double dx);
// An end handle dragged by `dx`: kept at least 100 ms after the start.
qint64 draggedEndMs(const AudioEditParams& params, qint64 durationMs, double width, double dx);
// The handles' places as fractions of the bar.
double startFraction(const AudioEditParams& params, qint64 durationMs);
double endFraction(const AudioEditParams& params, qint64 durationMs);

} // namespace audio_edit_texts
