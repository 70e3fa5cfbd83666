#include "ui/style/app_theme.h"

#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Themes installed on subtree roots. Held by pointer so that the references
// handed out by themeOf() stay valid while other overrides come and go.
std::unordered_map<const QWidget*, std::unique_ptr<ThemeData>>& overrides()
{
    static std::unordered_map<const QWidget*, std::unique_ptr<ThemeData>> map;
    return map;
}

QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

BoxShadow shadow(QRgb colour, qreal dx, qreal dy, qreal blur, qreal spread)
{
    return BoxShadow { rgba(colour), QPointF(dx, dy), blur, spread };
}

// The system's standard soft card shadow.
QList<BoxShadow> softCardShadow()
{
    return { shadow(0x03000000, 0, 1, 4, 0), shadow(0x04000000, 0, 4, 16, -2),
        shadow(0x02000000, 0, 10, 32, -4) };
}

// Hue in degrees [0, 360), saturation and lightness in [0, 1].
struct Hsl {
    double h = 0, s = 0, l = 0;
};

Hsl toHsl(const QColor& c)
{
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double max = std::max({ r, g, b });
    const double min = std::min({ r, g, b });
    const double delta = max - min;
    Hsl hsl;
    hsl.l = (max + min) / 2.0;
    if (delta == 0)
        return hsl;
    hsl.s = std::clamp(delta / (1.0 - std::abs(2.0 * hsl.l - 1.0)), 0.0, 1.0);
    double h;
    if (max == r)
        h = std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        h = (b - r) / delta + 2.0;
    else
        h = (r - g) / delta + 4.0;
    h *= 60.0;
    hsl.h = h < 0 ? h + 360.0 : h;
    return hsl;
}

QColor fromHsl(const Hsl& hsl, int alpha)
{
    const double chroma = (1.0 - std::abs(2.0 * hsl.l - 1.0)) * hsl.s;
    const double sector = hsl.h / 60.0;
    const double x = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (sector < 1)
        r = chroma, g = x;
    else if (sector < 2)
        r = x, g = chroma;
    else if (sector < 3)
        g = chroma, b = x;
    else if (sector < 4)
        g = x, b = chroma;
    else if (sector < 5)
        r = x, b = chroma;
    else
        r = chroma, b = x;
    const double m = hsl.l - chroma / 2.0;
    auto channel = [m](double v) { return std::clamp(int(std::lround((v + m) * 255.0)), 0, 255); };
    return QColor(channel(r), channel(g), channel(b), alpha);
}

} // namespace

// ---------------------------------------------------------------------------
// Themes in force

namespace AppTheme {

const ThemeData& themeOf(const QWidget* context)
{
    const auto& map = overrides();
    if (!map.empty()) {
        for (const QWidget* w = context; w; w = w->parentWidget()) {
            auto it = map.find(w);
            if (it != map.end())
                return *it->second;
        }
    }
    return ThemeController::instance().current();
}

void setThemeOverride(QWidget* subtreeRoot, const std::optional<ThemeData>& theme)
{
    if (!subtreeRoot)
        return;
    auto& map = overrides();
    auto it = map.find(subtreeRoot);
    if (!theme) {
        if (it == map.end())
            return;
        map.erase(it);
        subtreeRoot->setPalette(QPalette());
        subtreeRoot->update();
        return;
    }
    if (it == map.end()) {
        map.emplace(subtreeRoot, std::make_unique<ThemeData>(*theme));
        QObject::connect(
            subtreeRoot, &QObject::destroyed, subtreeRoot, [subtreeRoot] { overrides().erase(subtreeRoot); });
    } else {
        if (*it->second == *theme)
            return;
        *it->second = *theme;
    }
    // The subtree's plain Qt widgets follow through the palette; kit widgets
    // read the accessors and only need a repaint.
    subtreeRoot->setPalette(paletteFor(*theme));
    subtreeRoot->update();
}

bool isDark(const QWidget* context)
{
    return themeOf(context).dark;
}

QColor withAlpha(const QColor& c, double fraction)
{
    QColor result = c;
    result.setAlpha(std::clamp(int(std::lround(fraction * 255.0)), 0, 255));
    return result;
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
        channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

namespace {
double relativeLuminance(const QColor& c)
{
    const auto channel
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

qreal contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor standingOut(const QColor& colour, const QColor& against, qreal ratio)
{
    if (contrastRatio(colour, against) >= ratio)
        return colour;
    // Away from the other colour: darker over a light one, lighter over a dark one.
    const bool darken = relativeLuminance(against) > std::sqrt(0.05 * 1.05) - 0.05;
    Hsl hsl = toHsl(colour);
    QColor moved = colour;
    for (int step = 0; step < 200 && contrastRatio(moved, against) < ratio; ++step) {
        hsl.l = std::clamp(hsl.l + (darken ? -0.005 : 0.005), 0.0, 1.0);
        moved = fromHsl(hsl, colour.alpha());
    }
    return moved;
}

QColor fillUnderInk(const QColor& fill)
{
    return standingOut(fill, rgba(inkOnFill), labelContrast);
}

QColor readableOn(const QColor& ink, const QColor& fill, std::initializer_list<QColor> grounds)
{
    QColor opaque = fill;
    opaque.setAlpha(255);
    QColor readable = ink;
    // A hair past the bound: the glyphs' blend with the fill rounds.
    for (const QColor& ground : grounds)
        readable = standingOut(readable, mix(ground, opaque, fill.alphaF()), labelContrast + 0.05);
    return readable;
}

QColor readableOn(const QColor& ink, const QColor& fill, const QWidget* c)
{
    return readableOn(ink, fill, { bg(c), bgSecondary(c), bgCard(c), bgTertiary(c) });
}

QColor focusRingInk(const QWidget* c)
{
    QColor ink = accentAdapted(c, rgba(accent));
    for (const QColor& ground : { bg(c), bgSecondary(c), bgCard(c) })
        ink = standingOut(ink, ground, edgeContrast);
    return ink;
}

// ---------------------------------------------------------------------------
// Roles

QColor resolve(const ThemeData& theme, const ThemeRole& role)
{
    const RoleValue& value = theme.dark ? role.dark : role.light;
    QColor colour
        = value.token && theme.tokens ? (*theme.tokens).*value.token : QColor::fromRgba(value.fixed);
    if (value.alpha >= 0)
        colour.setAlphaF(value.alpha);
    return colour;
}

QColor role(const QWidget* context, const ThemeRole& role)
{
    return resolve(themeOf(context), role);
}

QColor role(bool dark, const ThemeRole& role)
{
    return resolve(dark ? ThemeData::darkTheme() : ThemeData::lightTheme(), role);
}

qreal opacity(const ThemeData& theme, const ThemeOpacity& opacity)
{
    return theme.dark ? opacity.dark : opacity.light;
}

qreal opacity(const QWidget* context, const ThemeOpacity& value)
{
    return opacity(themeOf(context), value);
}

// ---------------------------------------------------------------------------
// Token accessors

QColor bg(const QWidget* c)
{
    return role(c, ThemeRoles::ground);
}
QColor bgSecondary(const QWidget* c)
{
    return role(c, ThemeRoles::surface);
}
QColor bgCard(const QWidget* c)
{
    return role(c, ThemeRoles::raised);
}
QColor documentCanvas(const QWidget* c)
{
    return role(c, ThemeRoles::paper);
}
QColor txtPrimary(const QWidget* c)
{
    return role(c, ThemeRoles::inkPrimary);
}
QColor txtSecondary(const QWidget* c)
{
    return role(c, ThemeRoles::inkSecondary);
}
QColor txtTertiary(const QWidget* c)
{
    return role(c, ThemeRoles::inkTertiary);
}
// ---------------------------------------------------------------------------
// Named roles

QColor bgTertiary(const QWidget* c)
{
    return role(c, ThemeRoles::surfaceTertiary);
}
QColor bgLight1(const QWidget* c)
{
    return role(c, ThemeRoles::pageGround);
}
QColor chatBubbleUser(const QWidget* c)
{
    return role(c, ThemeRoles::cardFill);
}
QColor warmSurfaceMutedClr(const QWidget* c)
{
    return role(c, ThemeRoles::surfaceMuted);
}
QColor sidebarBackground(const QWidget* c)
{
    return role(c, ThemeRoles::sidebar);
}
QColor sidebarBorderColor(const QWidget* c)
{
    return role(c, ThemeRoles::sidebarBorder);
}
QColor bdrLight(const QWidget* c)
{
    return role(c, ThemeRoles::borderLight);
}
QColor bdrMedium(const QWidget* c)
{
    return role(c, ThemeRoles::borderMedium);
}
QColor bdrNeutral(const QWidget* c)
{
    return role(c, ThemeRoles::borderNeutral);
}
QColor bdrHairline(const QWidget* c)
{
    return withAlpha(bdrNeutral(c), 0.3);
}
QColor bdrStrong(const QWidget* c)
{
    return role(c, ThemeRoles::borderStrong);
}
QColor warmBorderSubtleClr(const QWidget* c)
{
    return role(c, ThemeRoles::borderWarmSubtle);
}
QColor documentGridLine(const QWidget* c)
{
    return role(c, ThemeRoles::documentGridLine);
}
QColor warmTextNearBlackClr(const QWidget* c)
{
    return role(c, ThemeRoles::inkNearBlack);
}
QColor warmTextBodyClr(const QWidget* c)
{
    return role(c, ThemeRoles::inkBody);
}
QColor warmTextMutedClr(const QWidget* c)
{
    return role(c, ThemeRoles::inkMuted);
}
QColor successClr(const QWidget* c)
{
    return role(c, ThemeRoles::success);
}
QColor successBg(const QWidget* c)
{
    return role(c, ThemeRoles::successFill);
}
QColor warningClr(const QWidget* c)
{
    return role(c, ThemeRoles::warning);
}
QColor warningBg(const QWidget* c)
{
    return role(c, ThemeRoles::warningFill);
}
QColor infoClr(const QWidget* c)
{
    return role(c, ThemeRoles::info);
}
QColor errorBg(const QWidget* c)
{
    return role(c, ThemeRoles::errorFill);
}
QColor dividerClr(const QWidget* c)
{
    return role(c, ThemeRoles::divider);
}
QColor txtMuted(const QWidget* c)
{
    return role(c, ThemeRoles::inkDisabled);
}
QColor shimmerBg(const QWidget* c)
{
    return role(c, ThemeRoles::shimmerBase);
}
QColor shimmerHl(const QWidget* c)
{
    return role(c, ThemeRoles::shimmerHighlight);
}
QColor hitlCardBg(const QWidget* c)
{
    return role(c, ThemeRoles::hitlCard);
}

QColor hitlBorderColor(const QWidget* c)
{
    return withAlpha(rgba(accent), opacity(c, ThemeOpacities::hitlBorder));
}

QColor hitlHeaderColor(const QWidget* c)
{
    return role(c, ThemeRoles::hitlHeader);
}
QColor reviewIndigo(const QWidget* c)
{
    return role(c, ThemeRoles::reviewIndigo);
}
QColor brandTwitter(const QWidget* c)
{
    return role(c, ThemeRoles::brandTwitter);
}
QColor brandInstagram(const QWidget* c)
{
    return role(c, ThemeRoles::brandInstagram);
}
QColor brandFacebook(const QWidget* c)
{
    return role(c, ThemeRoles::brandFacebook);
}
QColor brandLinkedIn(const QWidget* c)
{
    return role(c, ThemeRoles::brandLinkedIn);
}
QColor brandYouTube(const QWidget* c)
{
    return role(c, ThemeRoles::brandYouTube);
}

QColor hitlSeparatorColor(const QWidget* c)
{
    return withAlpha(rgba(accent), opacity(c, ThemeOpacities::hitlSeparator));
}

QColor avatarBg(const QWidget* c)
{
    return isDark(c) ? withAlpha(Qt::white, 0.12) : accentBgTint(c, rgba(accent));
}

QColor avatarFg(const QWidget* c)
{
    return isDark(c) ? QColor(Qt::white) : accentText(c, rgba(accent));
}

QColor subtleOverlay(const QWidget* c, double opacity)
{
    // A touch stronger over the dark theme.
    return withAlpha(role(c, ThemeRoles::overlayInk), isDark(c) ? opacity + 0.03 : opacity);
}

// ---------------------------------------------------------------------------
// Accent functions

QColor accentAdapted(const QWidget* c, const QColor& colour)
{
    if (!isDark(c))
        return colour;
    Hsl hsl = toHsl(colour);
    hsl.s = std::clamp(hsl.s * 0.8, 0.0, 1.0);
    hsl.l = std::clamp(hsl.l + 0.15, 0.0, 0.9);
    return fromHsl(hsl, colour.alpha());
}

QColor accentBgTint(const QWidget* c, const QColor& colour)
{
    return withAlpha(accentAdapted(c, colour), opacity(c, ThemeOpacities::accentTint));
}

QColor accentText(const QWidget* c, const QColor& colour)
{
    return withAlpha(accentAdapted(c, colour), 1.0);
}

// ---------------------------------------------------------------------------
// Shadows and decorations

QList<BoxShadow> shadowThemed(const QWidget* c)
{
    if (isDark(c))
        return {};
    return softCardShadow();
}

QList<BoxShadow> shadowThemedMd(const QWidget* c)
{
    if (isDark(c))
        return { shadow(0x20000000, 0, 2, 8, 0) };
    return { shadow(0x06000000, 0, 2, 8, -2), shadow(0x08000000, 0, 10, 28, -4),
        shadow(0x04000000, 0, 20, 48, -8) };
}

BoxDecoration cleanCardDecorationThemed(const QWidget* c, const CardOptions& options)
{
    BoxDecoration d;
    d.fill = options.backgroundColor.value_or(role(c, ThemeRoles::cardFill));
    d.border = options.borderColor.value_or(role(c, ThemeRoles::cardBorder));
    d.borderWidth = 0.5;
    d.setRadius(options.borderRadius.value_or(16));
    d.shadows = options.shadow ? *options.shadow : shadowThemed(c);
    return d;
}

BoxDecoration cleanCardDecoration()
{
    BoxDecoration d;
    d.fill = rgba(0x0A2D8B3D);
    d.border = rgba(0x1F2D8B3D);
    d.borderWidth = 0.5;
    d.setRadius(16);
    d.shadows = softCardShadow();
    return d;
}

BoxDecoration chipDecoration()
{
    BoxDecoration d;
    d.fill = rgba(0xFFF2EEE5);
    d.border = rgba(0x0A000000);
    d.borderWidth = 0.5;
    d.setRadius(8);
    return d;
}

BoxDecoration bottomSheetDecorationThemed(const QWidget* c)
{
    const bool dark = isDark(c);
    BoxDecoration d;
    d.fill = role(c, ThemeRoles::cardFill);
    d.radiusTopLeft = d.radiusTopRight = 20;
    if (!dark)
        d.shadows = { shadow(0x0A000000, 0, -4, 16, 0) };
    return d;
}

} // namespace AppTheme
