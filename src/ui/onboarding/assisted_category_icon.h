#pragma once

#include "ui/kit/kit_icons.h"

#include <QString>

namespace onboarding {
// The glyph of a connection the team sets up by hand, by its category: one
// each for "erp", "crm", "pos" and "camera_iot", a globe for any other.
KitIcon assistedCategoryIcon(const QString& category);
} // namespace onboarding
