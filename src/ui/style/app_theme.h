#pragma once

#include "ui/style/theme_data.h"
#include "ui/style/theme_roles.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointF>
#include <QStringList>

#include <initializer_list>

class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

// One shadow of a box decoration.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
    bool operator==(const BoxShadow&) const = default;
};

// Fill, border, corner radii and shadows of a box.
struct BoxDecoration {
    QColor fill;
    QColor border; // invalid: no border
    qreal borderWidth = 0;
    qreal radiusTopLeft = 0, radiusTopRight = 0, radiusBottomLeft = 0, radiusBottomRight = 0;
    QList<BoxShadow> shadows;

    void setRadius(qreal r) { radiusTopLeft = radiusTopRight = radiusBottomLeft = radiusBottomRight = r; }
};

// Paints a decoration into `rect`: shadows first (blurred pixmaps from a
// cache keyed by size, radii and shadow, dropped whenever
// ThemeController::changed fires), then the fill, then the border, drawn
// inside the rect. Radii larger than the box are scaled down as in CSS.
// A shadow's blur is a CSS-style blur radius (Gaussian sigma = blur / 2); a
// positive spread grows the shadow's shape, a negative one shrinks it.
// A long shape's shadow is composed from the blur of a short one with its
// straight middle repeated (the same pixels, one cached blur for every
// length) whenever it lands on whole device pixels.
void paintDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);
// Turns that composition off (for tests comparing it with the full blur).
void setShadowStretching(bool enabled);
// Starts blurring, on a worker thread, the shadows that painting
// `decoration` into `rect` of `widget` (with its paint event's painter) will
// take from the cache, so that the first paint finds them made instead of
// blurring them itself; a paint that comes while they are being made waits
// for them. For a box whose size is known a little before its first paint.
void prepareDecoration(const QWidget* widget, const QRectF& rect, const BoxDecoration& decoration);

// The outline of `rect` with the decoration's per-corner radii (for clipping
// children or press highlights to the same shape).
QPainterPath decorationPath(const QRectF& rect, const BoxDecoration& decoration);

// The twelve roles of the type ramp.
enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// A resolved text style: font (family, pixel size, weight, letter spacing),
// line height as a multiple of the size, and ink.
struct TextStyle {
    QFont font;
    qreal lineHeight = 1.4;
    QColor color;

    TextStyle withColor(const QColor& c) const
    {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    TextStyle withWeight(int cssWeight) const;
    TextStyle withSize(qreal px) const;
    qreal pixelSize() const { return font.pixelSize(); }
};

// Application-wide current theme: mode (system, light, dark) resolved to a
// ThemeData, animated over 200 ms when it switches. Emits changed() on every
// animation step and once at the end; every cached pixmap listens to it.
// During the switch the tokens are interpolated linearly (VeskTokens::lerp)
// and the brightness flips at the midpoint; at the end current() is exactly
// the target theme. The application QPalette follows current() so that plain
// Qt widgets take the theme too.
class ThemeController : public QObject {
    Q_OBJECT
public:
    static ThemeController& instance();

    static constexpr int switchDurationMs = 200;

    const ThemeData& current() const { return _current; }
    // Switches to the dark or the light theme; animated unless `animate` is
    // false. Asking for the theme already targeted does nothing.
    void setDark(bool dark, bool animate = true);
    bool isDark() const { return _targetDark; }
    bool isAnimating() const;

    // Whether the desktop prefers a dark appearance, as far as Qt 6.4 can
    // tell without private API: a ":dark" GTK theme, else the brightness of
    // the platform's own palette (read before this controller replaces the
    // application palette). False when unknown.
    static bool platformPrefersDark();

Q_SIGNALS:
    void changed();

private:
    ThemeController();
    void step(double t);
    void finish();
    void applyPalette();

    ThemeData _current;
    VeskTokens _from;
    bool _fromDark = false;
    bool _targetDark = false;
    class QVariantAnimation* _animation = nullptr;
    std::optional<QPalette> _platformPalette;
};

// Colour, text, decoration and shadow accessors. `context` is the widget
// asking; the theme in force there is the nearest override up its parent
// chain, else the application's current theme. Null context: the current theme.
namespace AppTheme {

const ThemeData& themeOf(const QWidget* context);
// Installs (or, with nullopt, removes) a theme of its own for the subtree
// rooted at `subtreeRoot`; the widget's palette follows it. The override is
// forgotten when the widget is destroyed.
void setThemeOverride(QWidget* subtreeRoot, const std::optional<ThemeData>& theme);
bool isDark(const QWidget* context);

// The Qt palette of a theme (window, base, text, button, highlight,
// placeholder, tooltip, link, mid/dark borders), for plain Qt widgets.
QPalette paletteFor(const ThemeData& theme);

// Fixed colours that carry meaning.
inline constexpr QRgb accent = 0xFFD97548;
inline constexpr QRgb accentGradientEnd = 0xFFB85C2E;
inline constexpr QRgb primary = 0xFF3D4A94;
inline constexpr QRgb secondary = 0xFF6A3D94;
inline constexpr QRgb errorRed = 0xFFE53E3E;
inline constexpr QRgb criticalRed = 0xFFD9534F;
inline constexpr QRgb infoBlue = 0xFF0078D4;
inline constexpr QRgb successGreen = 0xFF2D8B3D;
inline constexpr QRgb checkGreen = 0xFF0F7B0F;
// The grey of a quiet status line that keeps one ink in both themes, and the
// faint shadow of a panel set into a page.
inline constexpr QRgb quietStatusGrey = 0xFF9A9A9A;
inline constexpr QRgb faintPanelShadow = 0x07000000;

// A colour with its alpha replaced (not multiplied) by `fraction`.
QColor withAlpha(const QColor& c, double fraction);
// The colour `t` of the way from `from` to `to` (0: `from`, 1: `to`; `t` is
// held to that range), each channel and the alpha alike: the blend of a look
// that moves between two states.
QColor mix(const QColor& from, const QColor& to, qreal t);

// How far apart two opaque colours read (1 to 21, the accessibility
// guidelines' contrast ratio; the same either way round).
qreal contrastRatio(const QColor& a, const QColor& b);
// `colour` with its lightness moved away from `against` (darker over a light
// colour, lighter over a dark one; hue, saturation and alpha kept) just so far
// that the two read at `ratio` or more; unchanged when they already do.
QColor standingOut(const QColor& colour, const QColor& against, qreal ratio);
// The least contrast a label needs over its fill, and a ring or a control's
// edge against what is round it.
inline constexpr qreal labelContrast = 4.5;
inline constexpr qreal edgeContrast = 3.0;
// A fill that white labels and glyphs are drawn on (a main button, a filled
// action): `fill` deepened until white reads on it at labelContrast.
QColor fillUnderInk(const QColor& fill);
// The ink of a small label on its own fill (a badge, a chip, a status pill):
// `ink` moved until it reads at labelContrast on `fill` (which may be a
// translucent tint) laid over each of the theme's grounds (page, secondary,
// card and raised) at `context`; unchanged where it already does.
QColor readableOn(const QColor& ink, const QColor& fill, const QWidget* context);
// The same over the opaque `grounds` given, for a label drawn on a surface
// of its own (a striped row).
QColor readableOn(const QColor& ink, const QColor& fill, std::initializer_list<QColor> grounds);
// The kit's focus ring at `context`: the accent, deepened in the light theme
// and lightened in the dark one until it stands at edgeContrast against each
// of the theme's grounds (page, secondary and card).
QColor focusRingInk(const QWidget* context);

// Token roles (see ThemeRoles; the token first, its fixed value for themes
// without tokens).
QColor bg(const QWidget* context);
QColor bgSecondary(const QWidget* context);
QColor bgCard(const QWidget* context);
QColor documentCanvas(const QWidget* context);
QColor txtPrimary(const QWidget* context);
QColor txtSecondary(const QWidget* context);
QColor txtTertiary(const QWidget* context);

// Named roles (see ThemeRoles).
QColor bgTertiary(const QWidget* context);
QColor bgLight1(const QWidget* context);
QColor chatBubbleUser(const QWidget* context);
QColor warmSurfaceMutedClr(const QWidget* context);
QColor sidebarBackground(const QWidget* context);
QColor sidebarBorderColor(const QWidget* context);
QColor bdrLight(const QWidget* context);
QColor bdrMedium(const QWidget* context);
QColor bdrNeutral(const QWidget* context);
QColor bdrHairline(const QWidget* context);
QColor bdrStrong(const QWidget* context);
QColor warmBorderSubtleClr(const QWidget* context);
QColor documentGridLine(const QWidget* context);
QColor warmTextNearBlackClr(const QWidget* context);
QColor warmTextBodyClr(const QWidget* context);
QColor warmTextMutedClr(const QWidget* context);
QColor successClr(const QWidget* context);
QColor successBg(const QWidget* context);
QColor warningClr(const QWidget* context);
QColor warningBg(const QWidget* context);
QColor infoClr(const QWidget* context);
QColor errorBg(const QWidget* context);
QColor dividerClr(const QWidget* context);
QColor txtMuted(const QWidget* context);
QColor shimmerBg(const QWidget* context);
QColor shimmerHl(const QWidget* context);
QColor hitlCardBg(const QWidget* context);
QColor hitlBorderColor(const QWidget* context);
QColor hitlHeaderColor(const QWidget* context);
QColor hitlSeparatorColor(const QWidget* context);
QColor reviewIndigo(const QWidget* context);
QColor brandTwitter(const QWidget* context);
QColor brandInstagram(const QWidget* context);
QColor brandFacebook(const QWidget* context);
QColor brandLinkedIn(const QWidget* context);
QColor brandYouTube(const QWidget* context);
QColor avatarBg(const QWidget* context);
QColor avatarFg(const QWidget* context);
QColor subtleOverlay(const QWidget* context, double opacity = 0.05);

// Accent functions.
QColor accentAdapted(const QWidget* context, const QColor& colour);
QColor accentBgTint(const QWidget* context, const QColor& colour);
QColor accentText(const QWidget* context, const QColor& colour);

// Shadows and decorations.
QList<BoxShadow> shadowThemed(const QWidget* context);
QList<BoxShadow> shadowThemedMd(const QWidget* context);
struct CardOptions {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    std::optional<qreal> borderRadius;
    std::optional<QList<BoxShadow>> shadow;
};
BoxDecoration cleanCardDecorationThemed(const QWidget* context, const CardOptions& options = {});
BoxDecoration cleanCardDecoration();
BoxDecoration chipDecoration();
BoxDecoration bottomSheetDecorationThemed(const QWidget* context);

// Type ramp ("NeueHaasGrotesk" family, bundled stand-in face), scaled by the
// zoom factor in force at `context` (see ZoomScope).
TextStyle text(const QWidget* context, TextRole role);
QString fontFamily(); // the sans face of the ramp
QString serifFontFamily(); // documents in paper mode, playbook titles
QString monoFontFamily(); // code
QStringList monoFontFamilies(); // the mono face followed by its fallbacks, for QFont::setFamilies
QString iconFontFamily(); // the outline icon font; glyphs by code point

// Registers the bundled faces with the font database and makes the sans face
// (14 pixels) the application's font. Idempotent; true when every face
// loaded. Call once at start-up, after the QGuiApplication exists.
bool loadFonts();

} // namespace AppTheme

// The stable colour of a text key (Reports cards' strips).
QColor stripColorFor(const QString& key);
