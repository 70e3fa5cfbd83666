#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One kind of event the assistant can watch on a connection; `key` is what
// a stream's watched surfaces store.
struct TrackingSurface {
    QString key;
    QString label;
    QString description;
    bool defaultEnabled = false;
};

// The surfaces of a product (when given, not empty and in the table), else
// of the provider, else none; in the order the settings page offers them.
// The list is the constant table itself.
const QList<TrackingSurface>& trackingSurfacesFor(
    const std::optional<QString>& product, const QString& provider);

// Products whose data belongs to one of the leader's places rather than to
// the whole business, in order.
const QStringList& locationScopedProducts();
// True when the product (when given and not empty) is location-scoped,
// otherwise whether the provider is.
bool isLocationScopedProduct(const std::optional<QString>& product, const QString& provider);
// locationScopedProducts() with every "zoho_..." key as "zoho" and repeats
// dropped (the first keeps its place); the provider filter of stream pages.
const QStringList& locationScopedProviders();
// Providers whose accounts list several locations the leader maps to places.
bool isEnumerableFamilyProvider(const QString& provider);
// Products whose data the vendor already sorts by listing.
bool isVendorSortedProduct(const QString& provider);
