#pragma once

#include "ui/style/theme_roles.h"

#include <QFont>

#include <memory>

class QWidget;

// The colours of the dashboard's painted tiles that no general role covers.
// Each has one value in both brightnesses: the tones of rows, stats and
// chips read the same on either ground.
namespace TileRoles {

constexpr ThemeRole both(QRgb colour, qreal alpha = -1.0)
{
    return ThemeRole { fixedColour(colour, alpha), fixedColour(colour, alpha) };
}

// The stage bar's hues, in the order the stages come (repeating).
inline constexpr ThemeRole stageHues[]
    = { both(0xFF5B8FB9), both(0xFF5B9A6B), both(0xFFBF7B3F), both(0xFF8B6CAE), both(0xFFC05746) };

// The tones of stat values and their delta chips.
inline constexpr ThemeRole statWarning = both(0xFFD97548);
inline constexpr ThemeRole statCritical = both(0xFFFF5A5A);
inline constexpr ThemeRole statSuccess = both(0xFF2D8B3D);
inline constexpr ThemeRole statInfo = both(0xFF0078D4);

// The tones of rows, markers and suggestions.
inline constexpr ThemeRole rowWarning = both(0xFFCA5D00);
inline constexpr ThemeRole rowCritical = both(0xFFE53E3E);
inline constexpr ThemeRole rowSuccess = both(0xFF0F7B0F);
inline constexpr ThemeRole rowInfo = both(0xFF0078D4);

// A date chip's accent: warm for meetings, deadlines and the like, else cool.
inline constexpr ThemeRole dateChipWarm = both(0xFFD97548);
inline constexpr ThemeRole dateChipCool = both(0xFF8B7BB8);

// The analysis panel's wash.
inline constexpr ThemeRole analysisFill = both(0x0A4A7FBF);
// The failure line under "Bring this back".
inline constexpr ThemeRole errorText = both(0xFFE53E3E);
// Glyphs and labels drawn on a tone or accent fill.
inline constexpr ThemeRole onAccent = both(0xFFFFFFFF);
// The disc under the stream poster's play mark.
inline constexpr ThemeRole posterDisc = both(0xD9FFFFFF);

} // namespace TileRoles

// The geometry and faces of the dashboard's painted tiles and their grid at
// one zoom factor: every length is the logical figure times the zoom, every
// face a size of the type ramp's face at that zoom. Read with at(): one
// style per factor, made once and shared by every tile laid out at it.
struct TileStyle {
    double zoom = 1.0;

    // A logical length at this zoom.
    double px(double logical) const { return logical * zoom; }

    // The tile.
    double padding = 16;
    double radius = 16;
    double headerHeight = 44;
    double headerIcon = 36;
    double smallIcon = 40;
    double iconRadius = 8;
    double iconInset = 8; // the glyph inside its tinted box
    double iconGap = 12; // between an icon and its text
    double titleLine = 22;
    double subtitleLine = 18;
    double lineGap = 6;
    double blockGap = 8; // between the blocks of a rich body
    double itemGap = 4; // between queue items and suggestions
    double rowTall = 50; // a row with a subtitle
    double rowShort = 36;
    double footerHeight = 28;
    double statRowHeight = 78;
    double suggestionHeight = 56;
    double queueItemHeight = 44;
    double queueHeadingHeight = 28;
    double bulkHeight = 30;
    double bringBackHeight = 26;
    double playbarHeight = 56;
    double audioProgressHeight = 52;
    double captionHeight = 24; // the tracking and memory captions
    double sparklineHeight = 64;
    double trendHeight = 144; // the chart and its axis labels
    double barsHeight = 168;
    double streamMaxHeight = 260;
    double stageBarHeight = 7;
    double legendLine = 18;
    double panelInset = 12; // inside the analysis panel, rows and pills
    double headingLine = 18; // the analysis panel's heading
    // The controls at the top right: the more and settings buttons, the grip.
    double controlSize = 28;
    double controlInset = 12; // from the tile's right edge
    double controlTop = 10;
    double controlGap = 4;
    double handleWidth = 20;
    double handleHeight = 24;

    // The briefing: a rail row, a goal row and a period tab.
    double briefingRowHeight = 48;
    double goalRowHeight = 44;
    double chipHeight = 28;

    // The grid (whole pixels).
    int gridMinColumnWidth = 300;
    int gridGap = 16;
    int gridMargin = 24;
    int gridListWidth = 820;
    int gridHeaderHeight = 44; // an area's heading above its tiles
    int gridBareSectionTop = 20; // above the tiles without an area

    // Faces.
    QFont smallTitle; // 16 medium
    QFont headerTitle; // 16 semibold
    QFont subtitle; // 13
    QFont legend; // 12 semibold: stage legends, captions
    QFont trackingCaption; // the legend's face, spaced out
    QFont statValue; // 25 bold
    QFont statLabel; // 12
    QFont statDelta; // 11 bold
    QFont sectionHeading; // 11 semibold: "WHAT I AM SEEING", "WHAT I WOULD DO NEXT"
    QFont headline; // 16
    QFont body; // 14: bullets, queue items
    QFont rowTitle; // 14 medium
    QFont rowSubtitle; // 12
    QFont trailing; // 12 semibold
    QFont footer; // 13
    QFont footerLink; // 13 medium
    QFont action; // 13 semibold: bulk operators, suggestion pills, "Bring this back"
    QFont button; // 12 semibold: queue buttons
    QFont chipMonth; // 10 medium
    QFont chipDay; // 16 medium
    QFont fileBadge; // 10 bold, spaced out
    QFont times; // 12: audio positions
    QFont progressTitle; // 12 medium
    QFont suggestionDescription; // 12
    QFont briefingTitle; // 22 semibold: the briefing's "Right now" title
    QFont briefingCaps; // 11 semibold, spaced out: the briefing's band and section headings
    QFont rowCount; // 14 semibold: the count in a briefing row

    // The style in force at `context` (its zoom, see ZoomScope).
    static std::shared_ptr<const TileStyle> at(const QWidget* context);
    static std::shared_ptr<const TileStyle> forZoom(double zoom);
};
