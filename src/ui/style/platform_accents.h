#pragma once

#include <QRgb>

// The competitor pages' platform accents that the brand colours have no
// entry for: data about the platforms, the same in both themes.
namespace PlatformAccents {
inline constexpr QRgb tikTok = 0xFF010101;
inline constexpr QRgb news = 0xFF5F6368;
} // namespace PlatformAccents
