#include "ui/kit/kit_icons.h"

#include "ui/style/app_theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

// The SVG icons that ship with the client ("assets/icons/..."), compiled
// into the kit; a static library's resources are registered by hand
// (outside any namespace).
static void initKitAssetResources()
{
    Q_INIT_RESOURCE(kit_assets);
}

namespace {

// Outlines on a 24 × 24 grid with 2-unit round strokes.
QPainterPath outline(KitIcon icon, bool& filled)
{
    filled = false;
    QPainterPath p;
    auto circle = [&p](qreal cx, qreal cy, qreal r) { p.addEllipse(QPointF(cx, cy), r, r); };
    auto line = [&p](qreal x1, qreal y1, qreal x2, qreal y2) {
        p.moveTo(x1, y1);
        p.lineTo(x2, y2);
    };
    auto poly = [&p](std::initializer_list<QPointF> pts, bool close = false) {
        auto it = pts.begin();
        p.moveTo(*it);
        for (++it; it != pts.end(); ++it)
            p.lineTo(*it);
        if (close)
            p.closeSubpath();
    };
    auto rrect
        = [&p](qreal x, qreal y, qreal w, qreal h, qreal r) { p.addRoundedRect(QRectF(x, y, w, h), r, r); };
    // The speech bubble of the square message icons.
    auto squareBubble = [&poly] {
        poly({ { 21, 15 }, { 21, 5 }, { 3, 5 }, { 3, 21 }, { 7, 17 }, { 21, 17 } }, true);
    };
    // Eight short rays around the centre, from radius `from` to `to`.
    auto rays = [&line](qreal from, qreal to) {
        for (int k = 0; k < 8; ++k) {
            const qreal a = k * M_PI / 4;
            line(12 + from * std::cos(a), 12 + from * std::sin(a), 12 + to * std::cos(a),
                12 + to * std::sin(a));
        }
    };

    switch (icon) {
    case KitIcon::chevronDown:
        poly({ { 6, 9 }, { 12, 15 }, { 18, 9 } });
        break;
    case KitIcon::chevronUp:
        poly({ { 6, 15 }, { 12, 9 }, { 18, 15 } });
        break;
    case KitIcon::chevronLeft:
        poly({ { 15, 6 }, { 9, 12 }, { 15, 18 } });
        break;
    case KitIcon::chevronRight:
        poly({ { 9, 6 }, { 15, 12 }, { 9, 18 } });
        break;
    case KitIcon::lock:
        rrect(3, 11, 18, 11, 2);
        p.moveTo(7, 11);
        p.lineTo(7, 7);
        p.arcTo(QRectF(7, 2, 10, 10), 180, -180);
        p.lineTo(17, 11);
        break;
    case KitIcon::circle:
        circle(12, 12, 9);
        break;
    case KitIcon::circleDot:
        circle(12, 12, 9);
        p.addEllipse(QPointF(12, 12), 4, 4);
        break;
    case KitIcon::check:
        poly({ { 5, 12.5 }, { 10, 17.5 }, { 19.5, 7 } });
        break;
    case KitIcon::checkCircleFilled:
    case KitIcon::checkCircle:
        circle(12, 12, 9);
        poly({ { 8, 12.5 }, { 11, 15.5 }, { 16.5, 9.5 } });
        break;
    case KitIcon::xCircle:
        circle(12, 12, 9);
        line(9, 9, 15, 15);
        line(15, 9, 9, 15);
        break;
    case KitIcon::info:
        circle(12, 12, 9);
        line(12, 16, 12, 11.5);
        line(12, 8, 12.01, 8);
        break;
    case KitIcon::alertCircle:
        circle(12, 12, 9);
        line(12, 7.5, 12, 12.5);
        line(12, 16, 12.01, 16);
        break;
    case KitIcon::ellipsis:
        line(5, 12, 5.01, 12);
        line(12, 12, 12.01, 12);
        line(19, 12, 19.01, 12);
        break;
    case KitIcon::image:
        rrect(3, 3, 18, 18, 2);
        circle(9, 9, 1.8);
        poly({ { 21, 15 }, { 16, 10 }, { 5, 21 } });
        break;
    case KitIcon::rocket:
        p.moveTo(12, 15);
        p.lineTo(9, 12);
        p.cubicTo(10.5, 7, 14, 3.5, 21, 3);
        p.cubicTo(20.5, 10, 17, 13.5, 12, 15);
        p.closeSubpath();
        poly({ { 9, 12 }, { 4, 12 }, { 6.5, 8.5 }, { 11, 8 } });
        poly({ { 12, 15 }, { 12, 20 }, { 15.5, 17.5 }, { 16, 13 } });
        p.moveTo(4.5, 16.5);
        p.cubicTo(3, 18, 3, 21, 3, 21);
        p.cubicTo(3, 21, 6, 21, 7.5, 19.5);
        break;
    case KitIcon::circlePlay:
        circle(12, 12, 9);
        poly({ { 10, 8.5 }, { 15.5, 12 }, { 10, 15.5 } }, true);
        break;
    case KitIcon::play:
        poly({ { 7, 4.5 }, { 19, 12 }, { 7, 19.5 } }, true);
        filled = true;
        break;
    case KitIcon::pause:
        rrect(6, 4, 4, 16, 1);
        rrect(14, 4, 4, 16, 1);
        filled = true;
        break;
    case KitIcon::trendingUp:
        poly({ { 22, 7 }, { 13.5, 15.5 }, { 8.5, 10.5 }, { 2, 17 } });
        poly({ { 16, 7 }, { 22, 7 }, { 22, 13 } });
        break;
    case KitIcon::bell:
        p.moveTo(6, 16);
        p.lineTo(6, 10);
        p.cubicTo(6, 6.7, 8.7, 4, 12, 4);
        p.cubicTo(15.3, 4, 18, 6.7, 18, 10);
        p.lineTo(18, 16);
        p.lineTo(20, 18);
        p.lineTo(4, 18);
        p.closeSubpath();
        line(10, 21, 14, 21);
        break;
    case KitIcon::messageCircle:
        p.moveTo(7.9, 20);
        p.arcTo(QRectF(3, 3, 18, 17), 235, -330);
        p.lineTo(3.5, 21);
        p.closeSubpath();
        break;
    case KitIcon::messageSquare:
        squareBubble();
        break;
    case KitIcon::messagesSquare:
        squareBubble();
        line(8, 11, 8.01, 11);
        line(12, 11, 12.01, 11);
        line(16, 11, 16.01, 11);
        break;

    case KitIcon::fileText:
        poly({ { 14, 2.5 }, { 6, 2.5 }, { 6, 21.5 }, { 18, 21.5 }, { 18, 6.5 }, { 14, 2.5 } });
        poly({ { 14, 2.5 }, { 14, 6.5 }, { 18, 6.5 } });
        line(9, 13, 15, 13);
        line(9, 17, 15, 17);
        break;
    case KitIcon::hash:
        line(4, 9, 20, 9);
        line(4, 15, 20, 15);
        line(10, 3, 8, 21);
        line(16, 3, 14, 21);
        break;
    case KitIcon::newspaper:
        rrect(3, 4, 18, 16, 2);
        line(7, 8, 17, 8);
        line(7, 12, 11, 12);
        line(7, 16, 11, 16);
        rrect(13.5, 11.5, 3.5, 4.5, 0.5);
        break;
    case KitIcon::sparkles:
        p.moveTo(10, 3);
        p.quadTo(10.8, 9.2, 17, 10);
        p.quadTo(10.8, 10.8, 10, 17);
        p.quadTo(9.2, 10.8, 3, 10);
        p.quadTo(9.2, 9.2, 10, 3);
        line(19, 15, 19, 21);
        line(16, 18, 22, 18);
        break;
    case KitIcon::user:
        circle(12, 8, 4);
        p.moveTo(4.5, 21);
        p.cubicTo(4.5, 16.5, 8, 14, 12, 14);
        p.cubicTo(16, 14, 19.5, 16.5, 19.5, 21);
        break;
    case KitIcon::users:
        circle(9, 8, 3.6);
        p.moveTo(2.5, 20);
        p.cubicTo(2.5, 16, 5.5, 14, 9, 14);
        p.cubicTo(12.5, 14, 15.5, 16, 15.5, 20);
        p.moveTo(16, 4.5);
        p.cubicTo(19, 5.5, 19, 10.5, 16, 11.5);
        p.moveTo(18.5, 14.5);
        p.cubicTo(20.5, 15.5, 21.5, 17.5, 21.5, 20);
        break;
    case KitIcon::camera:
        rrect(3, 3, 18, 18, 5);
        circle(12, 12, 4);
        line(17.5, 6.5, 17.51, 6.5);
        break;
    case KitIcon::mic:
        rrect(9, 2, 6, 12, 3);
        p.moveTo(19, 10);
        p.arcTo(QRectF(5, 3, 14, 14), 0, -180);
        line(12, 17, 12, 22);
        break;
    case KitIcon::upload:
        p.moveTo(21, 15);
        p.lineTo(21, 19);
        p.lineTo(3, 19);
        p.lineTo(3, 15);
        poly({ { 7, 8 }, { 12, 3 }, { 17, 8 } });
        line(12, 3, 12, 15);
        break;
    case KitIcon::briefcase:
        rrect(2.5, 7, 19, 13.5, 2);
        poly({ { 8, 7 }, { 8, 4.5 }, { 16, 4.5 }, { 16, 7 } });
        line(2.5, 13, 21.5, 13);
        break;
    case KitIcon::lightbulb:
        p.moveTo(9, 18);
        p.lineTo(15, 18);
        line(10, 21.5, 14, 21.5);
        p.moveTo(9, 18);
        p.cubicTo(9, 15, 5.5, 13.5, 5.5, 9.5);
        p.cubicTo(5.5, 5.9, 8.4, 3, 12, 3);
        p.cubicTo(15.6, 3, 18.5, 5.9, 18.5, 9.5);
        p.cubicTo(18.5, 13.5, 15, 15, 15, 18);
        break;
    case KitIcon::send:
        poly({ { 21.5, 2.5 }, { 14.5, 21.5 }, { 11, 13 }, { 2.5, 9.5 } }, true);
        line(21.5, 2.5, 11, 13);
        break;
    case KitIcon::mail:
        rrect(2.5, 4.5, 19, 15, 2);
        poly({ { 2.5, 7 }, { 12, 13 }, { 21.5, 7 } });
        break;
    case KitIcon::calendar:
        rrect(3, 4.5, 18, 17, 2);
        line(3, 10, 21, 10);
        line(8, 2.5, 8, 6.5);
        line(16, 2.5, 16, 6.5);
        break;
    case KitIcon::alarmClock:
        circle(12, 13, 8);
        poly({ { 12, 9 }, { 12, 13 }, { 14.5, 15 } });
        line(3, 5, 6, 2.5);
        line(21, 5, 18, 2.5);
        break;
    case KitIcon::clock:
        circle(12, 12, 10);
        poly({ { 12, 6 }, { 12, 12 }, { 16, 14 } });
        break;
    case KitIcon::barChart:
        line(3, 3, 3, 21);
        line(3, 21, 21, 21);
        line(8, 17, 8, 12);
        line(13, 17, 13, 6);
        line(18, 17, 18, 10);
        break;
    case KitIcon::search:
        circle(11, 11, 7);
        line(16.2, 16.2, 21, 21);
        break;
    case KitIcon::close:
        line(6, 6, 18, 18);
        line(18, 6, 6, 18);
        break;
    case KitIcon::filter:
        poly({ { 22, 3 }, { 2, 3 }, { 10, 12.5 }, { 10, 19 }, { 14, 21 }, { 14, 12.5 } }, true);
        break;
    case KitIcon::copy:
        rrect(8, 8, 13, 13, 2);
        poly({ { 4, 16 }, { 3, 16 }, { 3, 3 }, { 16, 3 }, { 16, 4 } });
        break;
    case KitIcon::plus:
        line(12, 5, 12, 19);
        line(5, 12, 19, 12);
        break;
    case KitIcon::refresh:
        p.moveTo(20, 11);
        p.arcTo(QRectF(4, 4, 16, 16), 0, 250);
        p.moveTo(20, 4);
        p.lineTo(20, 11);
        p.lineTo(13.5, 11);
        break;
    case KitIcon::download:
        line(12, 3, 12, 15);
        poly({ { 7, 10 }, { 12, 15 }, { 17, 10 } });
        poly({ { 3, 15 }, { 3, 21 }, { 21, 21 }, { 21, 15 } });
        break;
    case KitIcon::settings:
        circle(12, 12, 3);
        circle(12, 12, 8.5);
        rays(8.5, 10.5);
        break;
    case KitIcon::sun:
        circle(12, 12, 4);
        rays(7, 9.5);
        break;
    case KitIcon::moon:
        p.moveTo(20.5, 14.5);
        p.cubicTo(19.2, 18.3, 15.6, 21, 11.5, 21);
        p.cubicTo(6.3, 21, 3, 17.2, 3, 12.5);
        p.cubicTo(3, 8.4, 5.7, 4.8, 9.5, 3.5);
        p.cubicTo(8.2, 8.9, 13.5, 15.8, 20.5, 14.5);
        break;
    case KitIcon::monitor:
        rrect(2.5, 3.5, 19, 13, 2);
        line(8, 21, 16, 21);
        line(12, 16.5, 12, 21);
        break;
    case KitIcon::terminal:
        poly({ { 4, 17 }, { 10, 11 }, { 4, 5 } });
        line(12, 19, 20, 19);
        break;
    case KitIcon::globe:
        circle(12, 12, 9);
        line(3, 12, 21, 12);
        p.addEllipse(QRectF(8, 3, 8, 18));
        break;
    case KitIcon::tableOfContents:
        line(16, 5, 21, 5);
        line(16, 12, 21, 12);
        line(16, 19, 21, 19);
        line(3, 5, 11, 5);
        line(3, 12, 11, 12);
        line(3, 19, 11, 19);
        break;
    case KitIcon::pencil:
        poly({ { 17, 3 }, { 21, 7 }, { 8, 20 }, { 3, 21 }, { 4, 16 } }, true);
        line(15, 5, 19, 9);
        break;
    case KitIcon::trash:
        line(3, 6, 21, 6);
        poly({ { 5, 6 }, { 6, 21 }, { 18, 21 }, { 19, 6 } });
        poly({ { 9, 6 }, { 9, 3 }, { 15, 3 }, { 15, 6 } });
        line(10, 11, 10, 17);
        line(14, 11, 14, 17);
        break;
    case KitIcon::alertTriangle:
        poly({ { 12, 3 }, { 22, 20 }, { 2, 20 } }, true);
        line(12, 9, 12, 13);
        line(12, 17, 12.01, 17);
        break;
    case KitIcon::atSign:
        circle(12, 12, 4);
        p.moveTo(16, 8);
        p.lineTo(16, 13);
        p.arcTo(QRectF(16, 10, 6, 6), 180, 180);
        p.lineTo(22, 12);
        p.arcTo(QRectF(2, 2, 20, 20), 0, 300);
        break;
    case KitIcon::thumbsUp:
        rrect(2, 10, 4, 11, 1);
        poly({ { 6, 10 }, { 10, 2 }, { 12, 2 }, { 13, 4 }, { 12, 9 }, { 20, 9 }, { 22, 11 }, { 20, 21 },
            { 6, 21 } });
        break;
    case KitIcon::messageSquarePlus:
        poly({ { 21, 15 }, { 21, 3 }, { 3, 3 }, { 3, 21 }, { 7, 17 }, { 21, 17 } }, true);
        line(12, 7, 12, 13);
        line(9, 10, 15, 10);
        break;
    case KitIcon::home:
        poly({ { 3, 10 }, { 12, 3 }, { 21, 10 }, { 21, 21 }, { 3, 21 } }, true);
        poly({ { 9, 21 }, { 9, 13 }, { 15, 13 }, { 15, 21 } });
        break;
    case KitIcon::menu:
        line(4, 6, 20, 6);
        line(4, 12, 20, 12);
        line(4, 18, 20, 18);
        break;
    case KitIcon::arrowLeft:
        line(19, 12, 5, 12);
        poly({ { 12, 5 }, { 5, 12 }, { 12, 19 } });
        break;
    case KitIcon::arrowRight:
        line(5, 12, 19, 12);
        poly({ { 12, 5 }, { 19, 12 }, { 12, 19 } });
        break;
    case KitIcon::target:
        circle(12, 12, 9);
        circle(12, 12, 5.5);
        circle(12, 12, 2);
        break;
    case KitIcon::circleHelp:
        circle(12, 12, 9);
        p.moveTo(9.2, 9.2);
        p.cubicTo(9.5, 7.6, 10.7, 6.8, 12.1, 6.8);
        p.cubicTo(13.8, 6.8, 15, 7.9, 15, 9.4);
        p.cubicTo(15, 11.4, 12, 11.6, 12, 13.6);
        line(12, 16.8, 12, 17.2);
        break;
    case KitIcon::externalLink:
        poly({ { 18, 13 }, { 18, 19 }, { 5, 19 }, { 5, 6 }, { 11, 6 } });
        poly({ { 15, 3 }, { 21, 3 }, { 21, 9 } });
        line(10, 14, 21, 3);
        break;
    case KitIcon::logOut:
        poly({ { 9, 21 }, { 5, 21 }, { 3, 19 }, { 3, 5 }, { 5, 3 }, { 9, 3 } });
        poly({ { 16, 17 }, { 21, 12 }, { 16, 7 } });
        line(21, 12, 9, 12);
        break;
    case KitIcon::shield:
        p.moveTo(12, 22);
        p.cubicTo(7, 19.5, 4, 16, 4, 11);
        p.lineTo(4, 5);
        p.lineTo(12, 2);
        p.lineTo(20, 5);
        p.lineTo(20, 11);
        p.cubicTo(20, 16, 17, 19.5, 12, 22);
        break;
    case KitIcon::maximize:
        break;
    // Camera tile controls and the leader card.
    case KitIcon::maximize2:
        poly({ { 15, 3 }, { 21, 3 }, { 21, 9 } });
        poly({ { 9, 21 }, { 3, 21 }, { 3, 15 } });
        line(21, 3, 14, 10);
        line(3, 21, 10, 14);
        break;
        break;
    case KitIcon::minimize2:
        poly({ { 4, 14 }, { 10, 14 }, { 10, 20 } });
        poly({ { 20, 10 }, { 14, 10 }, { 14, 4 } });
        line(14, 10, 21, 3);
        line(3, 21, 10, 14);
        break;
    case KitIcon::videoOff:
        rrect(2, 6, 14, 12, 2);
        poly({ { 16, 10 }, { 22, 7 }, { 22, 17 }, { 16, 14 } });
        line(2, 2, 22, 22);
        break;
    case KitIcon::heartHandshake:
        p.moveTo(12, 20);
        p.cubicTo(4, 14, 2, 10, 2, 8);
        p.cubicTo(2, 3, 8, 2, 12, 6);
        p.cubicTo(16, 2, 22, 3, 22, 8);
        p.cubicTo(22, 10, 20, 14, 12, 20);
        poly({ { 12, 6 }, { 9, 9 }, { 11, 11 }, { 14, 9 }, { 18, 13 } });
        break;
    case KitIcon::none:
        break;
    default:
        // Glyphs of the icon font only.
        break;
    }
    return p;
}

// Whether the icon font draws `codePoint`, asked of `font` at the pixel size
// the icon is drawn at (the engine the drawing uses, not one more).
bool iconFontHas(char32_t codePoint, QFont& font, int pixelSize)
{
    // Fonts may be registered after the first icon was painted: only a
    // positive answer is kept.
    static bool installed = false;
    if (!installed)
        installed = QFontDatabase::hasFamily(AppTheme::iconFontFamily());
    if (!installed)
        return false;
    font = QFont(AppTheme::iconFontFamily());
    font.setPixelSize(pixelSize);
    // The strategy the application's fonts carry. A painter takes what a
    // font leaves unset from its widget's font, which has this one; left
    // unset here, the metrics below would load an engine of their own.
    font.setStyleStrategy(QFont::PreferAntialias);
    return QFontMetricsF(font).inFontUcs4(codePoint);
}

QString resolveAsset(const QString& assetPath)
{
    static const bool registered = [] {
        initKitAssetResources();
        return true;
    }();
    Q_UNUSED(registered);
    if (assetPath.isEmpty())
        return {};
    if (assetPath.startsWith(QLatin1Char(':')) || QFileInfo(assetPath).isAbsolute())
        return QFileInfo::exists(assetPath) ? assetPath : QString();
    const QString resource = QStringLiteral(":/") + assetPath;
    if (QFileInfo::exists(resource))
        return resource;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(assetPath);
    if (QFileInfo::exists(beside))
        return beside;
    return {};
}

struct SvgCache {
    QHash<QString, QImage> images;
    bool connected = false;
};

SvgCache& svgCache()
{
    static SvgCache cache;
    if (!cache.connected) {
        cache.connected = true;
        QObject::connect(&ThemeController::instance(), &ThemeController::changed,
            &ThemeController::instance(), [] { svgCache().images.clear(); });
    }
    return cache;
}

} // namespace

namespace KitIcons {

void paint(QPainter& painter, const QRectF& rect, KitIcon icon, const QColor& colour)
{
    if (icon == KitIcon::none || rect.isEmpty())
        return;
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    if (iconFontHas(char32_t(icon), font, qMax(1, int(std::lround(side))))) {
        painter.setFont(font);
        painter.setPen(colour);
        const char32_t cp = char32_t(icon);
        painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
        painter.restore();
        return;
    }
    bool filled = false;
    const QPainterPath path = outline(icon, filled);
    painter.translate(box.topLeft());
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawPath(path);
    painter.restore();
}

bool svgExists(const QString& assetPath)
{
    return !resolveAsset(assetPath).isEmpty();
}

bool paintSvg(QPainter& painter, const QRectF& rect, const QString& assetPath, const QColor& colour)
{
    const QString file = resolveAsset(assetPath);
    if (file.isEmpty() || rect.isEmpty())
        return false;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = (rect.size() * dpr).toSize();
    const QString key = file % QLatin1Char('|') % QString::number(size.width()) % QLatin1Char('x')
        % QString::number(size.height()) % QLatin1Char('|') % QString::number(colour.rgba(), 16);
    auto& cache = svgCache();
    auto it = cache.images.find(key);
    if (it == cache.images.end()) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return false;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), colour);
        }
        image.setDevicePixelRatio(dpr);
        if (cache.images.size() > 512)
            cache.images.clear();
        it = cache.images.insert(key, image);
    }
    painter.drawImage(rect.topLeft(), *it);
    return true;
}

} // namespace KitIcons
