#pragma once

#include <QRgb>

// The voice conversation page: the status colour of each state and the mute control.
namespace VoicePalette {
inline constexpr QRgb connecting = 0xFF42A5F5, listening = 0xFF6A3D94, processing = 0xFFFFA726,
                      speaking = 0xFF4CAF50, micLive = 0xFF42A5F5, micMuted = 0xFFFFCA28;
} // namespace VoicePalette
