#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Line icons of the kit, named after their glyphs in the outline icon font
// (AppTheme::iconFontFamily()); the values are the glyphs' code points. When
// the icon font is not installed or lacks a glyph, the icon is drawn from the
// kit's own outline of the same meaning.
enum class KitIcon : char32_t {
    none = 0,
    chevronDown = 0xE06D,
    chevronUp = 0xE070,
    chevronLeft = 0xE06E,
    chevronRight = 0xE06F,
    circle = 0xE076,
    circleDot = 0xE345,
    check = 0xE06C,
    checkCircle = 0xE07C,
    checkCircleFilled = 0xE226,
    xCircle = 0xE084,
    alertCircle = 0xE077,
    info = 0xE0F9,
    ellipsis = 0xE0B6,
    image = 0xE0F6,
    play = 0xE13C,
    circlePlay = 0xE080,
    trendingUp = 0xE191,
    bell = 0xE059,
    messageCircle = 0xE116,
    messageSquare = 0xE117,
    messagesSquare = 0xE40D,
    fileText = 0xE0CC,
    sparkles = 0xE412,
    rocket = 0xE286,
    hash = 0xE0EF,
    newspaper = 0xE348,
    user = 0xE19F,
    users = 0xE1A4,
    camera = 0xE064,
    briefcase = 0xE062,
    lightbulb = 0xE1C2,
    send = 0xE152,
    lock = 0xE10B,
    mail = 0xE10F,
    calendar = 0xE063,
    alarmClock = 0xE03A,
    barChart = 0xE2A3,
    search = 0xE151,
    close = 0xE1B2,
    filter = 0xE0DC,
    copy = 0xE09E,
    plus = 0xE13D,
    refresh = 0xE145,
    globe = 0xE0E8,
    download = 0xE0B2,
    settings = 0xE154,
    // Theme modes and the console of the top bars.
    sun = 0xE178,
    moon = 0xE11E,
    monitor = 0xE11D,
    terminal = 0xE181,
};

namespace KitIcons {

// Paints `icon` centred in `rect` at the size of the rect's shorter side.
void paint(QPainter& painter, const QRectF& rect, KitIcon icon, const QColor& colour);

// Paints the SVG asset at `assetPath` ("assets/icons/x.svg", a resource path
// ":/..." or an absolute file) into `rect`, every colour replaced by `colour`.
// Rendered images are cached until the theme changes. Returns false when the
// asset cannot be found or read (nothing is painted).
bool paintSvg(QPainter& painter, const QRectF& rect, const QString& assetPath, const QColor& colour);

// Whether the SVG asset exists.
bool svgExists(const QString& assetPath);

} // namespace KitIcons
