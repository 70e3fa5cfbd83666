#include "ui/style/tile_style.h"

#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHash>

#include <cmath>

namespace {

// A face of the ramp's family at `px` logical pixels: the role gives the
// family and rendering, the tile its size, weight and spacing.
QFont face(TextRole role, double px, int weight, double zoom, double letterSpacing = 0)
{
    QFont font = AppTheme::text(nullptr, role).font;
    font.setPixelSize(std::max(1, int(std::lround(px * zoom))));
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * zoom);
    return font;
}

TileStyle make(double zoom)
{
    TileStyle s;
    s.zoom = zoom;
    for (double* length : { &s.padding, &s.radius, &s.headerHeight, &s.headerIcon, &s.smallIcon,
             &s.iconRadius, &s.iconInset, &s.iconGap, &s.titleLine, &s.subtitleLine, &s.lineGap, &s.blockGap,
             &s.itemGap, &s.rowTall, &s.rowShort, &s.footerHeight, &s.statRowHeight, &s.suggestionHeight,
             &s.queueItemHeight, &s.queueHeadingHeight, &s.bulkHeight, &s.bringBackHeight, &s.playbarHeight,
             &s.audioProgressHeight, &s.captionHeight, &s.sparklineHeight, &s.trendHeight, &s.barsHeight,
             &s.streamMaxHeight, &s.stageBarHeight, &s.legendLine, &s.panelInset, &s.headingLine,
             &s.controlSize, &s.controlInset, &s.controlTop, &s.controlGap, &s.handleWidth, &s.handleHeight,
             &s.briefingRowHeight, &s.goalRowHeight, &s.chipHeight })
        *length *= zoom;
    for (int* length : { &s.gridMinColumnWidth, &s.gridGap, &s.gridMargin, &s.gridListWidth,
             &s.gridHeaderHeight, &s.gridBareSectionTop })
        *length = int(std::lround(*length * zoom));

    s.smallTitle = face(TextRole::bodyMedium, 16, QFont::Medium, zoom);
    s.headerTitle = face(TextRole::bodyMedium, 16, QFont::DemiBold, zoom);
    s.subtitle = face(TextRole::bodySmall, 13, QFont::Normal, zoom);
    s.legend = face(TextRole::labelSmall, 12, QFont::DemiBold, zoom);
    s.trackingCaption = face(TextRole::labelSmall, 12, QFont::DemiBold, zoom, 0.2);
    s.statValue = face(TextRole::displaySmall, 25, QFont::Bold, zoom);
    s.statLabel = face(TextRole::labelSmall, 12, QFont::Normal, zoom);
    s.statDelta = face(TextRole::labelSmall, 11, QFont::Bold, zoom);
    s.sectionHeading = face(TextRole::labelSmall, 11, QFont::DemiBold, zoom);
    s.headline = face(TextRole::bodyMedium, 16, QFont::Normal, zoom);
    s.body = face(TextRole::labelMedium, 14, QFont::Normal, zoom);
    s.rowTitle = face(TextRole::labelMedium, 14, QFont::Medium, zoom);
    s.rowSubtitle = face(TextRole::labelSmall, 12, QFont::Normal, zoom);
    s.trailing = face(TextRole::labelSmall, 12, QFont::DemiBold, zoom);
    s.footer = face(TextRole::bodySmall, 13, QFont::Normal, zoom);
    s.footerLink = face(TextRole::bodySmall, 13, QFont::Medium, zoom);
    s.action = face(TextRole::bodySmall, 13, QFont::DemiBold, zoom);
    s.button = face(TextRole::labelSmall, 12, QFont::DemiBold, zoom);
    s.chipMonth = face(TextRole::labelSmall, 10, QFont::Medium, zoom);
    s.chipDay = face(TextRole::bodyMedium, 16, QFont::Medium, zoom);
    s.fileBadge = face(TextRole::labelSmall, 10, QFont::Bold, zoom, 0.3);
    s.times = face(TextRole::labelSmall, 12, QFont::Normal, zoom);
    s.progressTitle = face(TextRole::labelSmall, 12, QFont::Medium, zoom);
    s.suggestionDescription = face(TextRole::labelSmall, 12, QFont::Normal, zoom);
    s.briefingTitle = face(TextRole::headlineLarge, 22, QFont::DemiBold, zoom);
    s.briefingCaps = face(TextRole::labelSmall, 11, QFont::DemiBold, zoom, 0.6);
    s.rowCount = face(TextRole::labelMedium, 14, QFont::DemiBold, zoom);
    return s;
}

} // namespace

std::shared_ptr<const TileStyle> TileStyle::forZoom(double zoom)
{
    // A handful of factors in a session (0.6 to 2.0 in tenths).
    static QHash<qint64, std::shared_ptr<const TileStyle>> made;
    const qint64 key = std::llround(zoom * 1000);
    auto it = made.constFind(key);
    if (it == made.constEnd())
        it = made.insert(key, std::make_shared<const TileStyle>(make(zoom)));
    return *it;
}

std::shared_ptr<const TileStyle> TileStyle::at(const QWidget* context)
{
    return forZoom(ZoomScope::factorAt(context));
}
