#include "ui/style/app_theme.h"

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

QColor pair(const QWidget* context, QRgb dark, QRgb light)
{
    return QColor::fromRgba(AppTheme::isDark(context) ? dark : light);
}

QColor token(const QWidget* context, QColor VeskTokens::*field, QRgb dark, QRgb light)
{
    const ThemeData& theme = AppTheme::themeOf(context);
    if (theme.tokens)
        return (*theme.tokens).*field;
    return QColor::fromRgba(theme.dark ? dark : light);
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

// ---------------------------------------------------------------------------
// Token accessors

QColor bg(const QWidget* c)
{
    return token(c, &VeskTokens::ground, 0xFF191713, 0xFFE9E4D8);
}
QColor bgSecondary(const QWidget* c)
{
    return token(c, &VeskTokens::surface, 0xFF221F18, 0xFFF2EEE5);
}
QColor bgCard(const QWidget* c)
{
    return token(c, &VeskTokens::raised, 0xFF2B2720, 0xFFFAF7F0);
}
QColor documentCanvas(const QWidget* c)
{
    return token(c, &VeskTokens::paper, 0xFF363027, 0xFFFFFEFA);
}
QColor txtPrimary(const QWidget* c)
{
    return token(c, &VeskTokens::inkPrimary, 0xFFEFEAE0, 0xFF201C16);
}
QColor txtSecondary(const QWidget* c)
{
    return token(c, &VeskTokens::inkSecondary, 0xFFAEABA2, 0xFF5C5850);
}
QColor txtTertiary(const QWidget* c)
{
    return token(c, &VeskTokens::inkTertiary, 0xFF7B7871, 0xFF8C887F);
}

// ---------------------------------------------------------------------------
// Brightness pairs

QColor bgTertiary(const QWidget* c)
{
    return pair(c, 0xFF332E25, 0xFFEEE9DE);
}
QColor bgLight1(const QWidget* c)
{
    return pair(c, 0xFF191713, 0xFFE9E4D8);
}
QColor chatBubbleUser(const QWidget* c)
{
    return pair(c, 0xFF2B2720, 0xFFFAF7F0);
}
QColor warmSurfaceMutedClr(const QWidget* c)
{
    return pair(c, 0xFF221F18, 0xFFF7F4EC);
}
QColor sidebarBackground(const QWidget* c)
{
    return pair(c, 0xFF221F18, 0xFFF0ECE3);
}
QColor sidebarBorderColor(const QWidget* c)
{
    return pair(c, 0xFF3C3C3C, 0xFFE4DFD5);
}
QColor bdrLight(const QWidget* c)
{
    return pair(c, 0xFF3C3C3C, 0xFFEAE7E2);
}
QColor bdrMedium(const QWidget* c)
{
    return pair(c, 0xFF4A4A4A, 0xFFDCD8D0);
}
QColor bdrNeutral(const QWidget* c)
{
    return pair(c, 0x30FFFFFF, 0x20000000);
}
QColor bdrHairline(const QWidget* c)
{
    return withAlpha(bdrNeutral(c), 0.3);
}
QColor bdrStrong(const QWidget* c)
{
    return pair(c, 0xFF505050, 0xFFB8B0A4);
}
QColor warmBorderSubtleClr(const QWidget* c)
{
    return pair(c, 0xFF3C3C3C, 0xFFE8E2DA);
}
QColor documentGridLine(const QWidget* c)
{
    return pair(c, 0xFF4A443A, 0xFFE8E3D9);
}
QColor warmTextNearBlackClr(const QWidget* c)
{
    return pair(c, 0xFFEFEAE0, 0xFF2D2923);
}
QColor warmTextBodyClr(const QWidget* c)
{
    return pair(c, 0xFFAEABA2, 0xFF5C564E);
}
QColor warmTextMutedClr(const QWidget* c)
{
    return pair(c, 0xFF7B7871, 0xFF8C837A);
}
QColor successClr(const QWidget* c)
{
    return pair(c, 0xFF34A853, 0xFF0F7B0F);
}
QColor successBg(const QWidget* c)
{
    return pair(c, 0xFF1A2E1A, 0xFFE1F5E1);
}
QColor warningClr(const QWidget* c)
{
    return pair(c, 0xFFE8A33D, 0xFFCA5D00);
}
QColor warningBg(const QWidget* c)
{
    return pair(c, 0xFF2E2518, 0xFFFFF4E1);
}
QColor infoClr(const QWidget* c)
{
    return pair(c, 0xFF4DA3E8, 0xFF0078D4);
}
QColor errorBg(const QWidget* c)
{
    return pair(c, 0xFF2E1A1A, 0xFFFFE7E8);
}
QColor dividerClr(const QWidget* c)
{
    return pair(c, 0xFF333333, 0x1A111827);
}
QColor txtMuted(const QWidget* c)
{
    return pair(c, 0xFF5A5A5A, 0xFFD1D5DB);
}
QColor shimmerBg(const QWidget* c)
{
    return pair(c, 0xFF222222, 0xFFF5F5F2);
}
QColor shimmerHl(const QWidget* c)
{
    return pair(c, 0xFF363636, 0xFFFFFFFF);
}
QColor hitlCardBg(const QWidget* c)
{
    return pair(c, 0xFF2A2420, 0xFFFDF6F0);
}

QColor hitlBorderColor(const QWidget* c)
{
    return withAlpha(rgba(accent), isDark(c) ? 0.25 : 0.35);
}

QColor hitlHeaderColor(const QWidget* c)
{
    return isDark(c) ? withAlpha(rgba(accent), 0.85) : rgba(0xFFBF5A28);
}

QColor hitlSeparatorColor(const QWidget* c)
{
    return withAlpha(rgba(accent), isDark(c) ? 0.12 : 0.18);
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
    return isDark(c) ? withAlpha(Qt::white, opacity + 0.03) : withAlpha(Qt::black, opacity);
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
    return withAlpha(accentAdapted(c, colour), isDark(c) ? 0.15 : 0.12);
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
    const bool dark = isDark(c);
    BoxDecoration d;
    d.fill = options.backgroundColor.value_or(rgba(dark ? 0xFF2B2720 : 0xFFFAF7F0));
    d.border = options.borderColor.value_or(withAlpha(dark ? Qt::white : Qt::black, 0.3));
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
    d.fill = rgba(dark ? 0xFF2B2720 : 0xFFFAF7F0);
    d.radiusTopLeft = d.radiusTopRight = 20;
    if (!dark)
        d.shadows = { shadow(0x0A000000, 0, -4, 16, 0) };
    return d;
}

} // namespace AppTheme
