#pragma once

#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"

#include <QColor>

// The colours that are the same in both themes beyond the ones in
// app_theme.h, the brightness pairs of single components, and the fixed
// palettes (code, calendar events, tags, charts, file kinds, the console).
// Widgets outside ui/style take their colours from here, app_theme.h and
// theme_roles.h; a literal colour elsewhere fails check_colours.
namespace AppTheme {

// `colour` with its alpha replaced by `alpha` (0..255), as QColor(r, g, b,
// alpha) makes it.
constexpr QRgb withAlpha8(QRgb colour, int alpha)
{
    return (colour & 0x00FFFFFFu) | (QRgb(alpha & 0xFF) << 24);
}

// White: the ink of text and glyphs over the accent, state and selection
// fills, over pictures and over scrims.
inline constexpr QRgb inkOnFill = 0xFFFFFFFF;
// The slightly cool white of counts and labels over the accent.
inline constexpr QRgb inkOnAccent = 0xFFF5F8FA;
// White veils over pictures, video and dark surfaces (their alpha from the
// caller).
inline constexpr QRgb veilInk = 0xFFFFFFFF;
// Black: shadows, scrims, the barrier behind overlays, shades over pictures.
inline constexpr QRgb shadowInk = 0xFF000000;
// The ground behind video, full-size pictures and the camera.
inline constexpr QRgb mediaGround = 0xFF000000;

// Black at `alpha` (0..255): a shadow or a scrim.
inline QColor shade(int alpha)
{
    return QColor::fromRgba(withAlpha8(shadowInk, alpha));
}
// Black at `opacity` (0..1), as QColor::fromRgbF(0, 0, 0, opacity) makes it.
inline QColor shadeF(qreal opacity)
{
    QColor colour(shadowInk);
    colour.setAlphaF(opacity);
    return colour;
}
// White at `alpha` (0..255): a veil.
inline QColor veil(int alpha)
{
    return QColor::fromRgba(withAlpha8(veilInk, alpha));
}

// States beyond errorRed, infoBlue and checkGreen.
inline constexpr QRgb warningAmber = 0xFFCA5D00;
// A message that failed to send.
inline constexpr QRgb failureRed = 0xFFD32F2F;
// The close button of the window caption, hovered.
inline constexpr QRgb captionCloseRed = 0xFFC42B1C;
// Relevance ratings and source lines of documents.
inline constexpr QRgb noticeBlue = 0xFF4A7FBF;
// The selected entry of an environment's rail: a cream fill in both themes,
// with dark ink on it.
inline constexpr QRgb railSelectionFill = 0xFFFAF7F0;
inline constexpr QRgb railSelectionInk = 0xFF1F1B16;
inline constexpr QRgb railSelectionInkSecondary = 0xFF6B6358;
// The alphas of a notice box's fill and border over its state colour.
inline constexpr int noticeFillAlpha = 0x0A;
inline constexpr int noticeBorderAlpha = 0x1F;

// The accent's family: deeper (source lines, the card header in the light
// theme), softer (the end of an accent strip), the warm wash behind initials.
inline constexpr QRgb accentDeep = 0xFFBF5A28;
inline constexpr QRgb accentSoft = 0xFFE8956A;
inline constexpr QRgb accentWash = 0xFFFDF6F0;

// The unread mark of notifications and the muted purple of photo albums.
inline constexpr QRgb unreadPurple = 0xFF8B7BB8;
// The warm grey of placeholders and of secondary codes, in both themes.
inline constexpr QRgb neutralInk = 0xFF8C887F;
// A neutral grey tint that reads over both themes (its alpha from the caller).
inline constexpr QRgb neutralTint = 0xFF808080;
// Spinners over pictures and their tracks.
inline constexpr QRgb spinnerGrey = 0xFF8A8A8A;
inline constexpr QRgb spinnerTrack = 0xFFE0E0E0;
// The rule under headings when no hairline is asked for.
inline constexpr QRgb headingRule = 0xFFD7DDE3;
// The send button while there is nothing to send (top and bottom).
inline constexpr QRgb idleSendTop = 0xFFBDBDBD;
inline constexpr QRgb idleSendBottom = 0xFF9E9E9E;
// The transparent ends of a skeleton's highlight.
inline constexpr QRgb shimmerEdge = 0x00F5F5F2;
// The plan pages' skeleton blocks, the same in both themes: a pale grey and
// the white band that sweeps over it.
inline constexpr QRgb planSkeletonFill = 0xFFF5F5F2;
inline constexpr QRgb planSkeletonBand = 0xFFFFFFFF;

} // namespace AppTheme

namespace ThemeRoles {
// The score pills of content cards: ink and fill per band.
inline constexpr ThemeRole scoreCriticalInk { fixedColour(0xFFFCA5A5), fixedColour(0xFFB91C1C) };
inline constexpr ThemeRole scoreWarningInk { fixedColour(0xFFFCD34D), fixedColour(0xFFB45309) };
inline constexpr ThemeRole scoreLowInk { fixedColour(0xFF6EE7B7), fixedColour(0xFF047857) };
inline constexpr ThemeRole scoreCriticalFill { fixedColour(0xFF450A0A), fixedColour(0xFFFEE2E2) };
inline constexpr ThemeRole scoreWarningFill { fixedColour(0xFF451A03), fixedColour(0xFFFEF3C7) };
inline constexpr ThemeRole scoreLowFill { fixedColour(0xFF052E16), fixedColour(0xFFD1FAE5) };
} // namespace ThemeRoles

// Highlighted code (the code view and fenced code blocks), dark and light.
struct SyntaxPalette {
    QRgb text, background, comment, keyword, string, number, title, variable, attribute;
};
namespace SyntaxPalettes {
inline constexpr SyntaxPalette dark { 0xFFF8F8F2, 0xFF2B2B2B, 0xFFD4D0AB, 0xFFDCC6E0, 0xFFABE338, 0xFFF5AB35,
    0xFF00E0E0, 0xFFFFA07A, 0xFFFFD700 };
inline constexpr SyntaxPalette light { 0xFF545454, 0xFFFEFEFE, 0xFF696969, 0xFF7928A1, 0xFF008000, 0xFFAA5D00,
    0xFF007FAA, 0xFFD91E18, 0xFFAA5D00 };
} // namespace SyntaxPalettes

// Calendar events: the indicator dot of each kind and the gradient of its card.
namespace EventPalette {
inline constexpr QRgb blue = 0xFF42A5F5, red = 0xFFEF5350, purple = 0xFFAB47BC, orange = 0xFFFFA726,
                      green = 0xFF66BB6A, meeting = 0xFF1E88E5, taskDue = 0xFFFFCA28, automation = 0xFF5C6BC0;
struct Gradient {
    QRgb from, to;
};
inline constexpr Gradient event { 0xFF4299E1, 0xFF90CDF4 };
inline constexpr Gradient deadline { 0xFFE53E3E, 0xFFFC8181 };
inline constexpr Gradient milestone { 0xFF9F7AEA, 0xFFC3A6FF };
inline constexpr Gradient reminder { 0xFFED8936, 0xFFFBD38D };
inline constexpr Gradient content { 0xFF38A169, 0xFF68D391 };
inline constexpr Gradient meetingGradient { 0xFF3182CE, 0xFF63B3ED };
inline constexpr Gradient automationGradient { 0xFF667EEA, 0xFF764BA2 };
inline constexpr Gradient religious { 0xFF805AD5, 0xFFB794F6 };
inline constexpr Gradient due { 0xFFD69E2E, 0xFFF6E05E };
} // namespace EventPalette

// Categorical palettes: a stable colour per key (tags, dashboard modules),
// the series of bar charts by brightness.
namespace CategoryPalettes {
inline constexpr QRgb tags[] { 0xFFD97548, 0xFF0F7B0F, 0xFF0078D4, 0xFFCA5D00, 0xFFE53E3E, 0xFF8B5CF6,
    0xFF14B8A6, 0xFF64748B, 0xFFEC4899, 0xFF6366F1, 0xFF10B981, 0xFFF59E0B };
inline constexpr QRgb modules[] { 0xFF130303, 0xFFE53935, 0xFFFB8C00, 0xFFFFB300, 0xFF7CB342, 0xFF43A047,
    0xFF00897B, 0xFF00ACC1, 0xFF1E88E5, 0xFF3949AB, 0xFF8E24AA, 0xFFD81B60 };
inline constexpr QRgb barsDark[] { 0xFFE2670F, 0xFF3B82F6, 0xFF059669 };
inline constexpr QRgb barsLight[] { 0xFFC2410C, 0xFF1D4ED8, 0xFF047857 };
} // namespace CategoryPalettes

// The ink of an attachment's kind (pictures, video, audio, PDF, sheets).
namespace FileKindInks {
inline constexpr QRgb picture = 0xFF5B8FB9, video = 0xFF8B6CAE, audio = 0xFFBF7B3F, pdf = 0xFFC05746,
                      text = 0xFF5B8FB9, sheet = 0xFF5B9A6B, slides = 0xFFBF7B3F;
} // namespace FileKindInks

// The debug console's terminal look, the same in both themes.
namespace ConsolePalette {
inline constexpr QRgb ground = 0xFF000000, toolbar = 0xFF0A0A0A;
inline constexpr QRgb bright = 0xFF00FF00, mid = 0xFF00AA00, dim = 0xFF006600, rule = 0xFF003300;
inline constexpr QRgb info = 0xFF00CC66, warning = 0xFFFFB74D, error = 0xFFEF5350;
} // namespace ConsolePalette
