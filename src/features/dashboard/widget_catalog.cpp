#include "features/dashboard/widget_catalog.h"

#include "data/dashboard/dashboard_areas.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace widget_catalog {

namespace {

using Grouped = QList<std::pair<std::optional<QString>, QList<CatalogEntry>>>;

// The band without an area goes last.
Grouped groupedByArea(const QList<CatalogEntry>& entries)
{
    Grouped grouped = tile_ordering::groupItemsByArea<CatalogEntry>(
        entries, [](const CatalogEntry& e) { return e.areaKey; });
    if (!grouped.isEmpty() && !grouped.first().first)
        grouped.append(grouped.takeFirst());
    return grouped;
}

QList<CatalogEntry> bandOf(const Grouped& grouped, const std::optional<QString>& key)
{
    for (const auto& [k, items] : grouped) {
        if (k == key)
            return items;
    }
    return {};
}

QString headingFor(
    const std::optional<QString>& key, const QList<CatalogEntry>& on, const QList<CatalogEntry>& off)
{
    if (!key)
        return QStringLiteral("What I run for you");
    for (const QList<CatalogEntry>* list : { &on, &off }) {
        for (const CatalogEntry& entry : *list) {
            if (entry.areaLabel && !entry.areaLabel->isEmpty())
                return *entry.areaLabel;
        }
    }
    return tile_ordering::widgetAreaLabel(*key);
}

} // namespace

QList<CatalogEntry> keepRegistered(const QList<CatalogEntry>& entries, const QStringList& providerModuleIds)
{
    const QSet<QString> registered(providerModuleIds.cbegin(), providerModuleIds.cend());
    QList<CatalogEntry> kept;
    for (const CatalogEntry& entry : entries) {
        if (entry.moduleId && !entry.moduleId->isEmpty() && registered.contains(*entry.moduleId))
            kept << entry;
    }
    return kept;
}

QList<CatalogBand> bands(const QList<CatalogEntry>& entries, const QList<WidgetCustomization>& visible)
{
    QHash<QString, CatalogEntry> byShape;
    for (const CatalogEntry& entry : entries)
        byShape.insert(entry.shapeId, entry);
    QList<CatalogEntry> on;
    QSet<QString> visibleShapes;
    for (const WidgetCustomization& c : visible) {
        visibleShapes.insert(c.shapeId);
        if (const auto it = byShape.constFind(c.shapeId); it != byShape.cend())
            on << *it;
    }
    QList<CatalogEntry> off;
    for (const CatalogEntry& entry : entries) {
        if (!visibleShapes.contains(entry.shapeId))
            off << entry;
    }
    const Grouped onBands = groupedByArea(on);
    const Grouped offBands = groupedByArea(off);
    const Grouped order = groupedByArea(on + off);
    QList<CatalogBand> out;
    for (const auto& [key, unused] : order) {
        Q_UNUSED(unused);
        CatalogBand band;
        band.areaKey = key;
        band.on = bandOf(onBands, key);
        band.off = bandOf(offBands, key);
        std::stable_sort(band.off.begin(), band.off.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
            if (a.group != b.group)
                return int(a.group) < int(b.group);
            return a.title < b.title;
        });
        band.heading = headingFor(key, band.on, band.off);
        out << band;
    }
    return out;
}

int dropIndex(int oldPosition, int newPosition)
{
    return newPosition > oldPosition ? newPosition - 1 : newPosition;
}

QStringList moved(QStringList ids, int oldPosition, int newPosition)
{
    if (oldPosition < 0 || oldPosition >= ids.size())
        return ids;
    const QString id = ids.takeAt(oldPosition);
    ids.insert(std::clamp(dropIndex(oldPosition, newPosition), 0, int(ids.size())), id);
    return ids;
}

QStringList onOrder(const QList<CatalogEntry>& entries, const QList<WidgetCustomization>& visible)
{
    QSet<QString> known;
    for (const CatalogEntry& entry : entries)
        known.insert(entry.shapeId);
    QStringList out;
    for (const WidgetCustomization& c : visible) {
        if (known.contains(c.shapeId))
            out << c.shapeId;
    }
    return out;
}

QStringList reorderWithinBand(
    const QStringList& onOrder, const CatalogBand& band, int oldPosition, int newPosition)
{
    QStringList members;
    for (const CatalogEntry& entry : band.on)
        members << entry.shapeId;
    const QStringList newOrder = moved(members, oldPosition, newPosition);
    return tile_ordering::spliceBandOrder(onOrder, QSet<QString>(members.cbegin(), members.cend()), newOrder);
}

} // namespace widget_catalog
