#pragma once

#include <QColor>

// The providers' own colours: data about the providers, not theme, the same
// in both themes. The marks of the strategist's chips and of the OAuth
// asset picker use the providers' present colours; the dashboard's charts
// keep the older ones for their series.
namespace BrandColours {
inline constexpr QRgb linkedIn = 0xFF0A66C2;
inline constexpr QRgb x = 0xFF0F1419;
inline constexpr QRgb youTube = 0xFFCC0000;
inline constexpr QRgb facebook = 0xFF1877F2;
inline constexpr QRgb facebookPages = 0xFF0866FF;
inline constexpr QRgb instagram = 0xFFC13584;
inline constexpr QRgb reddit = 0xFFFF4500;
inline constexpr QRgb whatsApp = 0xFF25D366;

// The charts' series.
inline constexpr QRgb twitterChart = 0xFF1DA1F2;
inline constexpr QRgb facebookChart = 0xFF4267B2;
inline constexpr QRgb instagramChart = 0xFFE1306C;
inline constexpr QRgb linkedInChart = 0xFF0077B5;
inline constexpr QRgb youTubeChart = 0xFFFF0000;
inline constexpr QRgb googleChart = 0xFF34A853;
inline constexpr QRgb snapchatChart = 0xFFFFFC00;

// The platform marks of the pending-action post reviews.
inline constexpr QRgb instagramPost = 0xFFE4405F;
} // namespace BrandColours
