#pragma once

#include "ui/kit/kit_icons.h"

#include <QString>

// The kit glyph drawn for a row or grid icon of the profile pages where the
// application ships no picture of that name ("assets/icons/<name>.svg").
KitIcon profileFallbackGlyph(const QString& iconName);
