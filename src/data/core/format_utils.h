#pragma once

#include "base/relative_time.h"

#include <QString>

// Short texts for numbers and times in lists and tiles (the ages are in
// base/relative_time.h). Callers all over the application rely on the exact
// wording and thresholds, so they live here once.
namespace format_utils {

// A compact count: "950", "1.3K", "2.0M". One decimal, ties rounded up; a
// quotient that rounds up to 1000.0 stays in its unit (999,999 gives
// "1000.0K").
QString formatCount(qint64 n);

} // namespace format_utils

using format_utils::formatCount;
