#pragma once

#include "ui/style/brand_colours.h"
#include "ui/style/theme_data.h"

#include <QColor>

class QWidget;

// What a role is in one brightness: one of the theme's tokens, or a fixed
// colour. `fixed` is also the token's value in the application theme of that
// brightness, used by themes that carry no tokens (subtree overrides).
// `alpha` (0..1, negative = keep) replaces the colour's alpha the way
// QColor::setAlphaF does.
struct RoleValue {
    QRgb fixed = 0;
    QColor VeskTokens::*token = nullptr;
    qreal alpha = -1.0;
};

constexpr RoleValue fixedColour(QRgb colour, qreal alpha = -1.0)
{
    return RoleValue { colour, nullptr, alpha };
}
constexpr RoleValue tokenColour(QColor VeskTokens::*token, QRgb value)
{
    return RoleValue { value, token, -1.0 };
}

// A colour role the widgets ask the theme for: its value in the dark and in
// the light theme.
struct ThemeRole {
    RoleValue dark;
    RoleValue light;
};

// An opacity that differs by brightness, for a tint of a colour the caller
// chooses.
struct ThemeOpacity {
    qreal dark = 0;
    qreal light = 0;
};

// The roles. Token roles first; then the named roles the tokens do not
// cover, each with its exact colour per brightness.
namespace ThemeRoles {

// The twelve-token surfaces and inks.
inline constexpr ThemeRole ground { tokenColour(&VeskTokens::ground, 0xFF191713),
    tokenColour(&VeskTokens::ground, 0xFFE9E4D8) };
inline constexpr ThemeRole surface { tokenColour(&VeskTokens::surface, 0xFF221F18),
    tokenColour(&VeskTokens::surface, 0xFFF2EEE5) };
inline constexpr ThemeRole raised { tokenColour(&VeskTokens::raised, 0xFF2B2720),
    tokenColour(&VeskTokens::raised, 0xFFFAF7F0) };
inline constexpr ThemeRole paper { tokenColour(&VeskTokens::paper, 0xFF363027),
    tokenColour(&VeskTokens::paper, 0xFFFFFEFA) };
inline constexpr ThemeRole inkPrimary { tokenColour(&VeskTokens::inkPrimary, 0xFFEFEAE0),
    tokenColour(&VeskTokens::inkPrimary, 0xFF201C16) };
inline constexpr ThemeRole inkSecondary { tokenColour(&VeskTokens::inkSecondary, 0xFFAEABA2),
    tokenColour(&VeskTokens::inkSecondary, 0xFF5C5850) };
inline constexpr ThemeRole inkTertiary { tokenColour(&VeskTokens::inkTertiary, 0xFF7B7871),
    tokenColour(&VeskTokens::inkTertiary, 0xFF8C887F) };

// Surfaces.
inline constexpr ThemeRole surfaceTertiary { fixedColour(0xFF332E25), fixedColour(0xFFEEE9DE) };
// The ground and card colours as fixed values by brightness: they keep the
// brightness's colours under a theme whose tokens differ.
inline constexpr ThemeRole pageGround { fixedColour(0xFF191713), fixedColour(0xFFE9E4D8) };
inline constexpr ThemeRole cardFill { fixedColour(0xFF2B2720), fixedColour(0xFFFAF7F0) };
inline constexpr ThemeRole surfaceMuted { fixedColour(0xFF221F18), fixedColour(0xFFF7F4EC) };
inline constexpr ThemeRole sidebar { fixedColour(0xFF221F18), fixedColour(0xFFF0ECE3) };
inline constexpr ThemeRole hitlCard { fixedColour(0xFF2A2420), fixedColour(0xFFFDF6F0) };
inline constexpr ThemeRole shimmerBase { fixedColour(0xFF222222), fixedColour(0xFFF5F5F2) };
inline constexpr ThemeRole shimmerHighlight { fixedColour(0xFF363636), fixedColour(0xFFFFFFFF) };
// Fenced code on paper: the card in the dark theme, the surface in the light.
inline constexpr ThemeRole paperCode { ThemeRoles::raised.dark, ThemeRoles::surface.light };
// Material roles of the component theme.
inline constexpr ThemeRole onError { fixedColour(0xFF000000), fixedColour(0xFFFFFFFF) };
inline constexpr ThemeRole materialSurface { fixedColour(0xFF121212), fixedColour(0xFFFFFFFF) };
inline constexpr ThemeRole onMaterialSurface { fixedColour(0xFFFFFFFF), fixedColour(0xFF000000) };

// Borders and dividers.
inline constexpr ThemeRole borderLight { fixedColour(0xFF3C3C3C), fixedColour(0xFFEAE7E2) };
inline constexpr ThemeRole borderMedium { fixedColour(0xFF4A4A4A), fixedColour(0xFFDCD8D0) };
inline constexpr ThemeRole borderNeutral { fixedColour(0x30FFFFFF), fixedColour(0x20000000) };
inline constexpr ThemeRole borderStrong { fixedColour(0xFF505050), fixedColour(0xFFB8B0A4) };
inline constexpr ThemeRole borderWarmSubtle { fixedColour(0xFF3C3C3C), fixedColour(0xFFE8E2DA) };
inline constexpr ThemeRole sidebarBorder { fixedColour(0xFF3C3C3C), fixedColour(0xFFE4DFD5) };
inline constexpr ThemeRole documentGridLine { fixedColour(0xFF4A443A), fixedColour(0xFFE8E3D9) };
inline constexpr ThemeRole divider { fixedColour(0xFF333333), fixedColour(0x1A111827) };
inline constexpr ThemeRole chipBorder { fixedColour(0xFF3C3C3C), fixedColour(0x0A000000) };
inline constexpr ThemeRole cardBorder { fixedColour(0x4DFFFFFF), fixedColour(0x4D000000) };
inline constexpr ThemeRole pickerBorder { fixedColour(0x66FFFFFF), fixedColour(0x4D000000) };
inline constexpr ThemeRole popupShadow { fixedColour(0x30000000), fixedColour(0x18000000) };

// Inks.
inline constexpr ThemeRole inkNearBlack { fixedColour(0xFFEFEAE0), fixedColour(0xFF2D2923) };
inline constexpr ThemeRole inkBody { fixedColour(0xFFAEABA2), fixedColour(0xFF5C564E) };
inline constexpr ThemeRole inkMuted { fixedColour(0xFF7B7871), fixedColour(0xFF8C837A) };
inline constexpr ThemeRole inkDisabled { fixedColour(0xFF5A5A5A), fixedColour(0xFFD1D5DB) };
// White over the dark theme, black over the light one: the ink of overlays
// and dividers that take their alpha from the caller.
inline constexpr ThemeRole overlayInk { fixedColour(0xFFFFFFFF), fixedColour(0xFF000000) };

// States.
inline constexpr ThemeRole success { fixedColour(0xFF34A853), fixedColour(0xFF0F7B0F) };
inline constexpr ThemeRole successFill { fixedColour(0xFF1A2E1A), fixedColour(0xFFE1F5E1) };
inline constexpr ThemeRole warning { fixedColour(0xFFE8A33D), fixedColour(0xFFCA5D00) };
inline constexpr ThemeRole warningFill { fixedColour(0xFF2E2518), fixedColour(0xFFFFF4E1) };
inline constexpr ThemeRole info { fixedColour(0xFF4DA3E8), fixedColour(0xFF0078D4) };
inline constexpr ThemeRole errorFill { fixedColour(0xFF2E1A1A), fixedColour(0xFFFFE7E8) };

// Accents.
inline constexpr ThemeRole hitlHeader { fixedColour(0xD9D97548), fixedColour(0xFFBF5A28) };
// Selected entries of popups and the sidebar's popups: the warm accent in the
// dark theme, the indigo in the light one.
inline constexpr ThemeRole selectionAccent { fixedColour(0xFFD97548), fixedColour(0xFF3D4A94) };
// The media editors' accent in both themes: the kept part of a trim or a
// waveform, handles, sliders, what is switched on and build progress.
inline constexpr ThemeRole mediaAccent { fixedColour(0xFFD97548), fixedColour(0xFFD97548) };
// The web composer's fixed tokens: its hairlines, the accent's tint and what
// is written on the accent.
inline constexpr ThemeRole composerHairline { fixedColour(0x20000000), fixedColour(0x20000000) };
inline constexpr ThemeRole composerAccentTint { fixedColour(0x1FD97548), fixedColour(0x1FD97548) };
inline constexpr ThemeRole composerAccentOn { fixedColour(0xFFFFFFFF), fixedColour(0xFFFFFFFF) };
// The crop overlay over a video picture, the same in both themes: the shade
// outside the kept part and its outline, grid and handles.
inline constexpr ThemeRole cropShade { fixedColour(0xFF000000, 0.45), fixedColour(0xFF000000, 0.45) };
inline constexpr ThemeRole cropLine { fixedColour(0xFFFFFFFF), fixedColour(0xFFFFFFFF) };
// The indigo of the approval reviews' tiles, badges and labels: a lighter
// shade on the dark theme, where the deep one does not read.
inline constexpr ThemeRole reviewIndigo { fixedColour(0xFFA9B4F2), fixedColour(0xFF3D4A94) };
// The brand colours of the social platforms (BrandColours), the same in
// both brightnesses.
inline constexpr ThemeRole brandTwitter { fixedColour(BrandColours::twitterChart),
    fixedColour(BrandColours::twitterChart) };
inline constexpr ThemeRole brandInstagram { fixedColour(BrandColours::instagramPost),
    fixedColour(BrandColours::instagramPost) };
inline constexpr ThemeRole brandFacebook { fixedColour(BrandColours::facebook),
    fixedColour(BrandColours::facebook) };
inline constexpr ThemeRole brandLinkedIn { fixedColour(BrandColours::linkedIn),
    fixedColour(BrandColours::linkedIn) };
inline constexpr ThemeRole brandYouTube { fixedColour(BrandColours::youTubeChart),
    fixedColour(BrandColours::youTubeChart) };

// Window caption buttons (frameless window on Windows).
inline constexpr ThemeRole captionHover { fixedColour(0x0FFFFFFF), fixedColour(0x0A000000) };
inline constexpr ThemeRole captionPressed { fixedColour(0x0BFFFFFF), fixedColour(0x06000000) };
inline constexpr ThemeRole captionGlyph { fixedColour(0xE4FFFFFF), fixedColour(0xE4000000) };
inline constexpr ThemeRole captionGlyphActive { fixedColour(0xFFFFFFFF), fixedColour(0xE4000000) };

// The sign-in backdrop: two glows, the dot grid, the fine lines.
inline constexpr ThemeRole backdropGlowTop { fixedColour(0xFF3A3530, 0.15), fixedColour(0xFFD4C4A8, 0.25) };
inline constexpr ThemeRole backdropGlowBottom { fixedColour(0xFF35302A, 0.12),
    fixedColour(0xFFCABFA5, 0.20) };
inline constexpr ThemeRole backdropDots { fixedColour(0xFFFFFFFF, 0.05), fixedColour(0xFFCCC0A8, 0.18) };
inline constexpr ThemeRole backdropLines { fixedColour(0xFFFFFFFF, 0.03), fixedColour(0xFFCBBFA4, 0.12) };

} // namespace ThemeRoles

// Opacities by brightness.
namespace ThemeOpacities {
inline constexpr ThemeOpacity textSelection { 0.3, 0.22 };
inline constexpr ThemeOpacity chipSelected { 0.15, 0.08 };
inline constexpr ThemeOpacity todayFill { 0.12, 0.08 };
inline constexpr ThemeOpacity rangeFill { 0.18, 0.12 };
inline constexpr ThemeOpacity hitlBorder { 0.25, 0.35 };
inline constexpr ThemeOpacity hitlSeparator { 0.12, 0.18 };
inline constexpr ThemeOpacity accentTint { 0.15, 0.12 };
inline constexpr ThemeOpacity calloutFill { 0.10, 0.06 };
inline constexpr ThemeOpacity quoteFill { 0.08, 0.05 };
inline constexpr ThemeOpacity paperInlineCode { 0.14, 0.08 };
// The onboarding background: accent at the top, black at the bottom.
inline constexpr ThemeOpacity onboardingAccent { 0.05, 0.03 };
inline constexpr ThemeOpacity onboardingShade { 0.10, 0.02 };
} // namespace ThemeOpacities

namespace AppTheme {

// A role in `theme`: its token when the theme carries tokens and the role
// names one in that brightness, else its fixed colour.
QColor resolve(const ThemeData& theme, const ThemeRole& role);
// The same in the theme `context` sits in.
QColor role(const QWidget* context, const ThemeRole& role);
// The role in the application theme of that brightness, for painting done
// without a widget.
QColor role(bool dark, const ThemeRole& role);

qreal opacity(const ThemeData& theme, const ThemeOpacity& opacity);
qreal opacity(const QWidget* context, const ThemeOpacity& opacity);

} // namespace AppTheme
