#pragma once

#include "data/dashboard/dashboard_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One business area of the catalog: its switched-on entries in dashboard
// order, then its switched-off ones by group and title.
struct CatalogBand {
    std::optional<QString> areaKey; // none: the tiles the assistant runs
    QString heading;
    QList<CatalogEntry> on;
    QList<CatalogEntry> off;
};

namespace widget_catalog {

// The entries whose module has a registered data provider, in catalog order.
QList<CatalogEntry> keepRegistered(const QList<CatalogEntry>& entries, const QStringList& providerModuleIds);

// The bands of `entries` for the visible customizations (in their order):
// the registry's areas first, other areas sorted, the band without an area
// ("What I run for you") last. A visible shape without an entry shows
// nowhere; with repeated shape ids the last entry wins.
QList<CatalogBand> bands(const QList<CatalogEntry>& entries, const QList<WidgetCustomization>& visible);

// Where a row dropped at `newPosition` (counted with the row still in its
// old place) lands once it is taken out.
int dropIndex(int oldPosition, int newPosition);
QStringList moved(QStringList ids, int oldPosition, int newPosition);

// The shapes of the switched-on entries of every band, in dashboard order.
QStringList onOrder(const QList<CatalogEntry>& entries, const QList<WidgetCustomization>& visible);

// The full visible order after a row of `band` moved: `onOrder` with the
// band's places refilled in its new order.
QStringList reorderWithinBand(
    const QStringList& onOrder, const CatalogBand& band, int oldPosition, int newPosition);

} // namespace widget_catalog
