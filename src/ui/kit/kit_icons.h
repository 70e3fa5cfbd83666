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
    pause = 0xE12E,
    circlePlay = 0xE080,
    trendingUp = 0xE191,
    bell = 0xE059,
    phone = 0xE133,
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
    clock = 0xE087,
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
    tableOfContents = 0xE61E,
    pencil = 0xE1F9,
    // Conversation list, filters and warnings. The font has no brand glyphs:
    // atSign stands for X, thumbsUp for Facebook.
    trash = 0xE18E,
    alertTriangle = 0xE193,
    atSign = 0xE04E,
    thumbsUp = 0xE18A,
    messageSquarePlus = 0xE40C,
    // The narrow-screen scaffold's bar, drawer and rail, and the compact page.
    home = 0xE0F5,
    menu = 0xE115,
    arrowLeft = 0xE048,
    arrowRight = 0xE049,
    target = 0xE180,
    externalLink = 0xE0B9,
    logOut = 0xE10E,
    shield = 0xE158,
    maximize = 0xE112,
    // Camera tile controls and the leader card.
    maximize2 = 0xE113,
    minimize2 = 0xE11B,
    video = 0xE1A5,
    videoOff = 0xE1A6,
    heartHandshake = 0xE2D7,
    // Shell navigation, menus and top-bar actions.
    layoutDashboard = 0xE1C1,
    slidersHorizontal = 0xE29A,
    gauge = 0xE1BF,
    clipboardCheck = 0xE219,
    share2 = 0xE156,
    userCog = 0xE342,
    stickyNote = 0xE303,
    workflow = 0xE425,
    folder = 0xE0D7,
    building2 = 0xE290,
    mic = 0xE118,
    circleHelp = 0xE082,
    files = 0xE0CF,
    qrCode = 0xE1DF,
    receipt = 0xE3D3,
    wallet = 0xE204,
    cloud = 0xE088,
    contact = 0xE09C,
    bookUser = 0xE54D,
    star = 0xE176,
    activity = 0xE038,
    scrollText = 0xE45F,
    megaphone = 0xE235,
    listChecks = 0xE1D0,
    crown = 0xE1D6,
    keyRound = 0xE4A3,
    shieldCheck = 0xE1FF,
    upload = 0xE19E,
    badgeInfo = 0xE477,
    arrowUpCircle = 0xE07B,
    squareTerminal = 0xE20A,
    monitor = 0xE11D,
    sun = 0xE178,
    moon = 0xE11E,
    panelLeftClose = 0xE21C,
    panelLeftOpen = 0xE21D,
    panelRightClose = 0xE432,
    panelRightOpen = 0xE434,
    lifeBuoy = 0xE101,
    trash2 = 0xE18E,
    arrowDownToLine = 0xE455,
    paperclip = 0xE12D,
    // Theme modes and the console of the top bars.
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
