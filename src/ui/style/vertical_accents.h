#pragma once

#include <QRgb>

// The accents of the vertical onboarding's portfolios.
namespace VerticalAccents {
inline constexpr QRgb political = 0xFF3D4A94, poultry = 0xFF5B9A6B, freestyle = 0xFFBF7B3F;
} // namespace VerticalAccents
