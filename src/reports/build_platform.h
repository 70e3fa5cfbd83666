#pragma once

#include <QString>

namespace reports {

// The operating system this build runs on, as the reports name it:
// "windows", "linux" or "macos" (lower case, crash reports).
QString buildPlatformName();
// The same with a capital initial ("Windows", "Linux", "macOS"), as the
// client-failure reports name it.
QString buildPlatformDisplayName();

} // namespace reports
