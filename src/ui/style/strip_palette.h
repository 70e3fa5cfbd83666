#pragma once

#include <QColor>
#include <QString>

#include <array>

// Twelve opaque colours that give any text key a stable colour (the strips
// of report cards). Index 0 is a near-black red, the rest saturated hues.
inline constexpr std::array<QRgb, 12> stripPalette = {
    0xFF130303,
    0xFFE53935,
    0xFFFB8C00,
    0xFFFFB300,
    0xFF7CB342,
    0xFF43A047,
    0xFF00897B,
    0xFF00ACC1,
    0xFF1E88E5,
    0xFF3949AB,
    0xFF8E24AA,
    0xFFD81B60,
};

// The palette colour of `key`: hash = (codePoint + hash * 31) & 0x7FFFFFFF
// over the key's Unicode code points (a surrogate pair counts as one code
// point, a lone surrogate as itself), then palette[hash % 12]. The same key
// gives the same colour on every run; the empty key gives palette[0].
QColor stripColorFor(const QString& key);
