#pragma once

#include <QRgb>

// The supporter pages' colours of meaning: the levels and statuses, the
// associates accent, the join page's indigo, the skill chips and the QR
// code's paper. Pages pass them through AppTheme::accentAdapted so that they
// read on the dark theme too; everything else takes its colours from the
// theme.
namespace supporters_colours {
inline constexpr QRgb sensitive = 0xFF0078D4;
inline constexpr QRgb regular = 0xFFD97548;
inline constexpr QRgb full = 0xFF0F7B0F;
inline constexpr QRgb pending = 0xFFCA5D00;
inline constexpr QRgb confirmed = 0xFF0F7B0F;
inline constexpr QRgb ended = 0xFFE53E3E; // suspended, terminated
inline constexpr QRgb associates = 0xFF6A3D94;
inline constexpr QRgb indigo = 0xFF3D4A94;
inline constexpr QRgb skill = 0xFF0078D4;
inline constexpr QRgb qrPaper = 0xFFFFFFFF; // a QR code needs its light ground in both themes
} // namespace supporters_colours
