#pragma once

#include <QColor>

// The glyphs of the connection actions (connect, reconnect, disconnect and
// remove), the same in both themes.
namespace ConnectionActionInks {
inline constexpr QRgb connect = 0xFFD97548, reconnect = 0xFF4CAF50, disconnect = 0xFFEF5350;
} // namespace ConnectionActionInks
