#include "ui/connections/connector_glyph.h"

#include "base/after_frame.h"
#include "base/provider_icon_assets.h"
#include "data/connections/connector_catalog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/provider_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

char32_t connectorGlyphCodePoint(const QString& name)
{
    static const QHash<QString, char32_t> points {
        { QStringLiteral("wallet"), 0xE204 },
        { QStringLiteral("briefcase"), 0xE062 },
        { QStringLiteral("users"), 0xE1A4 },
        { QStringLiteral("userCog"), 0xE342 },
        { QStringLiteral("headphones"), 0xE0F1 },
        { QStringLiteral("kanban"), 0xE4DC },
        { QStringLiteral("package"), 0xE129 },
        { QStringLiteral("mail"), 0xE10F },
        { QStringLiteral("mailPlus"), 0xE364 },
        { QStringLiteral("cloud"), 0xE088 },
        { QStringLiteral("contactRound"), 0xE09C },
        { QStringLiteral("calendar"), 0xE063 },
        { QStringLiteral("globe"), 0xE0E8 },
        { QStringLiteral("mapPin"), 0xE111 },
        { QStringLiteral("smartphone"), 0xE163 },
        { QStringLiteral("play"), 0xE13C },
        { QStringLiteral("messageSquare"), 0xE117 },
        { QStringLiteral("send"), 0xE152 },
        { QStringLiteral("userRound"), 0xE468 },
        { QStringLiteral("messageCircle"), 0xE116 },
        { QStringLiteral("mailCheck"), 0xE361 },
        { QStringLiteral("phone"), 0xE133 },
        { QStringLiteral("mic"), 0xE118 },
        { QStringLiteral("phoneCall"), 0xE134 },
        { QStringLiteral("audioLines"), 0xE55A },
        { QStringLiteral("cpu"), 0xE0A9 },
        { QStringLiteral("bot"), 0xE1BB },
        { QStringLiteral("video"), 0xE1A5 },
        { QStringLiteral("plug"), 0xE37F },
        { QStringLiteral("link"), 0xE102 },
    };
    if (const char32_t point = points.value(name, 0))
        return point;
    return connectorPictureGlyph(name);
}

char32_t connectorPictureGlyph(const QString& name)
{
    // Pictures the application ships no file of but the icon font draws.
    static const QHash<QString, char32_t> glyphs {
        { QStringLiteral("target"), char32_t(KitIcon::target) },
    };
    return glyphs.value(name, 0);
}

KitIcon providerGlyph(const QString& provider)
{
    static const QHash<QString, KitIcon> glyphs {
        { QStringLiteral("gmail"), KitIcon::mail },
        { QStringLiteral("outlook"), KitIcon::mail },
        { QStringLiteral("google_workspace"), KitIcon::mail },
        { QStringLiteral("microsoft"), KitIcon::mail },
        { QStringLiteral("app_store_connect"), KitIcon::circlePlay },
        { QStringLiteral("google_play_console"), KitIcon::circlePlay },
        { QStringLiteral("razorpay"), KitIcon::barChart },
        { QStringLiteral("google_analytics"), KitIcon::barChart },
        { QStringLiteral("zoho_books"), KitIcon::briefcase },
        { QStringLiteral("zoho_crm"), KitIcon::users },
        { QStringLiteral("google_business_profile"), KitIcon::globe },
        { QStringLiteral("amazon_seller_central"), KitIcon::fileText },
        { QStringLiteral("shopify"), KitIcon::fileText },
    };
    return glyphs.value(provider.toLower(), KitIcon::none);
}

namespace {

// Room around the tile for its shadow, in logical pixels.
constexpr qreal tileShadowRoom = 4;
constexpr ConnectorIconTileStyle expandedTile { 36, 8, 18 };
constexpr ConnectorIconTileStyle narrowTile { 44, 10, 22 };

} // namespace

bool connectorGlyphDrawable(const QString& iconName)
{
    if (connectorGlyphCodePoint(iconName) != 0) {
        // The icon font may be registered after the first tile was painted:
        // only a positive answer is kept.
        static bool installed = false;
        if (!installed)
            installed = QFontDatabase::hasFamily(AppTheme::iconFontFamily());
        if (!installed)
            return false;
        // Once the font is there, what it holds is asked once per glyph:
        // tiles paint this on every frame.
        static QHash<char32_t, bool> held;
        const char32_t codePoint = connectorGlyphCodePoint(iconName);
        auto it = held.constFind(codePoint);
        if (it == held.constEnd())
            it = held.insert(
                codePoint, QFontMetricsF(QFont(AppTheme::iconFontFamily())).inFontUcs4(codePoint));
        return *it;
    }
    return isKnownProviderIconKey(iconName);
}

QString connectorIconNameOrOwn(const QString& key)
{
    if (std::optional<QString> icon = connector_catalog::connectorIconNameForKey(key))
        return *icon;
    // A platform entry is keyed by its platform ("employee_hub").
    for (const ConnectorCatalogEntry& entry : connector_catalog::entries())
        if (!key.isEmpty() && entry.platform && entry.platform->compare(key, Qt::CaseInsensitive) == 0)
            return entry.icon;
    if (!key.isEmpty() && (connectorGlyphCodePoint(key) != 0 || isKnownProviderIconKey(key)))
        return key;
    return QStringLiteral("link");
}

QString connectorMonogram(const QString& iconName, const QString& label)
{
    const QString source = label.trimmed().isEmpty() ? iconName : label.trimmed();
    return source.left(1).toUpper();
}

void connectorGlyph(QPainter& painter, const QWidget* context, const QRectF& rect, const QString& iconName,
    const QString& label)
{
    const QColor colour = AppTheme::txtPrimary(context);
    if (!connectorGlyphDrawable(iconName)) {
        // Without the icon font's glyph or a brand entry the tile would stay
        // empty (or show a globe for a named brand): its initial instead.
        const QString letters = connectorMonogram(iconName, label);
        painter.save();
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(qMax(1, int(std::lround(qMin(rect.width(), rect.height()) * 0.8))));
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, Qt::AlignCenter, letters);
        painter.restore();
        return;
    }
    if (const char32_t point = connectorGlyphCodePoint(iconName)) {
        KitIcons::paint(painter, rect, KitIcon(point), colour);
        return;
    }
    ProviderIcons::paint(painter, rect, iconName, colour);
}

ConnectorIconTile::ConnectorIconTile(const QString& iconName, QWidget* parent, const QString& label)
    : KitWidget(parent)
    , _iconName(iconName)
    , _label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

const ConnectorIconTileStyle& ConnectorIconTile::_iconTileStyle(bool expanded)
{
    return expanded ? expandedTile : narrowTile;
}

QSize ConnectorIconTile::sizeHint() const
{
    const int side = sideFor(layout_breakpoint::isExpanded(this));
    return QSize(side, side);
}

int ConnectorIconTile::sideFor(bool expanded) const
{
    return px(_iconTileStyle(expanded).containerSize + 2 * tileShadowRoom);
}

QString ConnectorIconTile::faceKey(bool expanded, QSize size) const
{
    QString key = QStringLiteral("connectorTileFace|%1|%2x%3@%4|%5|%6,%7|")
                      .arg(expanded)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(devicePixelRatioF())
                      .arg(zoom())
                      .arg(AppTheme::bgCard(this).rgba())
                      .arg(AppTheme::bdrLight(this).rgba());
    for (const BoxShadow& shadow : AppTheme::shadowThemed(this))
        key += QStringLiteral("%1,%2,%3,%4,%5;")
                   .arg(shadow.color.rgba())
                   .arg(shadow.offset.x())
                   .arg(shadow.offset.y())
                   .arg(shadow.blur)
                   .arg(shadow.spread);
    return key;
}

QString ConnectorIconTile::pictureKey(bool expanded, QSize size) const
{
    return QStringLiteral("connectorTile|") + faceKey(expanded, size)
        + QStringLiteral("|%1|%2|")
              .arg(AppTheme::txtPrimary(this).rgba())
              .arg(connectorGlyphDrawable(_iconName))
        + font().key() + QLatin1Char('|') + _iconName + QLatin1Char('|') + _label;
}

QPixmap ConnectorIconTile::face(bool expanded, QSize size) const
{
    // The rounded square and its shadow: the costly part of a tile, the same
    // for every tile of a look, drawn once and shared.
    const QString key = faceKey(expanded, size);
    QPixmap face;
    if (QPixmapCache::find(key, &face))
        return face;
    const qreal dpr = devicePixelRatioF();
    face = QPixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal room = pxf(tileShadowRoom);
    BoxDecoration decoration;
    decoration.fill = AppTheme::bgCard(this);
    decoration.border = AppTheme::bdrLight(this);
    decoration.borderWidth = 1;
    decoration.setRadius(pxf(_iconTileStyle(expanded).borderRadius));
    decoration.shadows = AppTheme::shadowThemed(this);
    paintDecoration(p, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(room, room, -room, -room), decoration);
    p.end();
    QPixmapCache::insert(key, face);
    return face;
}

QPixmap ConnectorIconTile::picture(const QString& key, bool expanded, QSize size) const
{
    // A page shows many tiles, each repainted whole on every resize and
    // scroll: drawn once per look (glyph, size, zoom, colours) into a
    // picture that every tile of that look then copies.
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    tile = face(expanded, size);
    // Painting on the shared face would detach it anyway: draw on a copy.
    tile.detach();
    QPainter p(&tile);
    p.setFont(font());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal icon = pxf(_iconTileStyle(expanded).iconSize);
    connectorGlyph(p, this, QRectF((size.width() - icon) / 2.0, (size.height() - icon) / 2.0, icon, icon),
        _iconName, _label);
    p.end();
    QPixmapCache::insert(key, tile);
    return tile;
}

bool ConnectorIconTile::hasPictureFor(bool expanded) const
{
    const int side = sideFor(expanded);
    QPixmap found;
    return QPixmapCache::find(pictureKey(expanded, QSize(side, side)), &found);
}

void ConnectorIconTile::paintEvent(QPaintEvent*)
{
    const bool expanded = layout_breakpoint::isExpanded(this);
    const QString key = pictureKey(expanded, size());
    QPainter p(this);
    p.drawPixmap(QPointF(0, 0), picture(key, expanded, size()));
    p.end();
    // The picture of the other form is drawn ahead, once the frame is out:
    // a crossing of the breakpoint then copies every tile's picture instead
    // of drawing them all in its one frame. Once per look this form shows
    // (a new theme, zoom or form asks again), not at every paint; one
    // picture per tile and form at most, in the shared picture cache.
    if (key != _aheadFor && !_aheadPending) {
        _aheadPending = true;
        afterFrame(this, [this] {
            _aheadPending = false;
            const bool shown = layout_breakpoint::isExpanded(this);
            _aheadFor = pictureKey(shown, size());
            const int side = sideFor(!shown);
            const QSize other(side, side);
            picture(pictureKey(!shown, other), !shown, other);
        });
    }
}
