#pragma once

#include <QRgb>

// The fixed colours of meaning of the briefings pages, the same in both
// themes: the run and post states, the brand gradient, the accent of what
// can be followed on an update, and the platforms' own colours.
namespace briefings_colours {

inline constexpr QRgb green = 0xFF0F7B0F;
inline constexpr QRgb indigo = 0xFF3D4A94;
inline constexpr QRgb red = 0xFFE53E3E;
inline constexpr QRgb orange = 0xFFD97548;
inline constexpr QRgb violet = 0xFF6A3D94;
inline constexpr QRgb accent = 0xFFD97548;

inline constexpr QRgb twitter = 0xFF1DA1F2;
inline constexpr QRgb instagram = 0xFFE4405F;
inline constexpr QRgb facebook = 0xFF1877F2;
inline constexpr QRgb linkedin = 0xFF0A66C2;
inline constexpr QRgb youtube = 0xFFFF0000;

} // namespace briefings_colours
