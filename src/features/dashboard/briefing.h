#pragma once

#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DashboardConfigViewModel;

// The briefing reading of the dashboard's tiles: the hero ("Right now"), one
// one-line row per tile grouped by area, and the goals band.
namespace briefing {

// (hash × 31 + code point) mod 2^31 over the text's code points.
qint64 paletteHash(const QString& text);
const QList<QRgb>& modulePalette(); // 12 colours, slot 0..11
// Module id to colour: the first twelve modules of the tiles get twelve
// different slots (starting at their hash's slot), then a new cycle.
QHash<QString, QColor> assignModuleColors(const QList<HomeWidget>& tiles);
QColor colorForModule(const QString& moduleId, const QHash<QString, QColor>& colours);

// The row label of a module (the table of known modules), else `fallback`.
QString moduleLabel(const QString& moduleId, const QString& fallback);

// The tile that most needs the leader: a tile whose first suggestion is
// critical at once; else the first warning, else the first with an analysis
// and rows, else the first with queue items. Tiles without content never.
std::optional<int> pickHero(const QList<HomeWidget>& tiles);

struct HeroTexts {
    PreviewTone tone = PreviewTone::neutral;
    QString title;
    QStringList seeing; // at most 3
    std::optional<QString> doingNext;
    QList<SuggestedAction> actions; // at most 3
};
HeroTexts heroTexts(const HomeWidget& hero);

struct RailEntry {
    int tile = -1; // index into the tiles
    int count = 0;
    QString label;
    std::optional<QString> headline;
    bool quiet = false;
};
// None for an ineligible tile (see the briefing view).
std::optional<RailEntry> tryBuildRow(const HomeWidget& tile, int index, bool eligible, bool isHero);

struct RailBand {
    std::optional<QString> areaKey; // none first, without a label
    QString label;
    QList<RailEntry> rows;
};
// The rows of every tile but the goals module's, banded by area; `eligible`
// is the dashboard's render rule for a tile.
QList<RailBand> railBands(const QList<HomeWidget>& tiles, std::optional<int> hero,
    const std::function<bool(const HomeWidget&)>& eligible);

// The first goals tile with preview rows, or none.
std::optional<int> goalsTile(const QList<HomeWidget>& tiles);
struct GoalStatus {
    QString label; // empty: none
    std::optional<QColor> colour; // none: the tertiary text colour
};
GoalStatus goalStatus(const std::optional<Json>& meta);
// "5d to go", "overdue 3d", "today", or none.
std::optional<QString> daysToHorizonLabel(const std::optional<Json>& meta, const QDateTime& now);

} // namespace briefing
