#pragma once

#include "base/tone.h"
#include "ui/style/app_theme.h"

#include <QColor>
#include <QList>
#include <QString>

// Elevations of kit surfaces.
enum class ElegantElevation { flat, standard, lifted };
// Tones of kit chips, stat tiles and advisory cards: the neutral tone itself.
using ElegantTone = Tone;

QString toString(ElegantElevation elevation); // "ElegantElevation.standard"
QString toString(ElegantTone tone); // "ElegantTone.success"

namespace ElegantSurface {

// flat: none; standard: black 5 %, blur 6, 1 down; lifted: black 9 %, blur 14, 3 down
// (logical pixels scaled by `zoom`).
QList<BoxShadow> shadows(ElegantElevation elevation, qreal zoom = 1.0);
// The colour a tone gives chips and advisory cards.
QColor toneColour(ElegantTone tone);

} // namespace ElegantSurface
