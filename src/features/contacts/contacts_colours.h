#pragma once

#include <QRgb>

// The address book's fixed colours of meaning: the kinds of contact rows,
// the networks of social profiles, the kinds of special days and the
// countdown badge. They mean the same in both themes; everything else on
// these pages takes its colours from the theme.
namespace contacts_colours {
inline constexpr QRgb accent = 0xFF3D4A94; // the list page, the list chips, organizations
inline constexpr QRgb blue = 0xFF0078D4; // e-mail, websites, work anniversaries
inline constexpr QRgb green = 0xFF0F7B0F; // phone; the countdown from 8 days
inline constexpr QRgb violet = 0xFF8B7BB8; // titles, addresses, other days
inline constexpr QRgb orange = 0xFFD97548; // birthdays, the special days card
inline constexpr QRgb pink = 0xFFE91E63; // wedding anniversaries
inline constexpr QRgb danger = 0xFFE53E3E; // remove, load failures
inline constexpr QRgb whatsapp = 0xFF25D366;
inline constexpr QRgb twitter = 0xFF1DA1F2;
inline constexpr QRgb linkedin = 0xFF0A66C2;
inline constexpr QRgb facebook = 0xFF1877F2;
inline constexpr QRgb instagram = 0xFFE4405F;
inline constexpr QRgb github = 0xFF333333;
inline constexpr QRgb youtube = 0xFFFF0000;
inline constexpr QRgb soonText = 0xFFCA5D00; // the countdown up to 7 days
inline constexpr QRgb soonGround = 0x0AD85548;
inline constexpr QRgb laterGround = 0x0A2D8B3D;
inline constexpr QRgb avatarFrom = 0xFF4F46E5; // the header avatar's gradient
inline constexpr QRgb avatarTo = 0xFF7C3AED;
inline constexpr QRgb onAvatar = 0xFFFFFFFF;
} // namespace contacts_colours
