#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One connector the accounts page offers. An OAuth product entry carries
// `product` and `provider`; every other entry a `platform` (the connector
// name handed to the connect flow; OAuthConnectionService::providerKey()
// gives its provider key). Never both.
struct ConnectorCatalogEntry {
    QString icon; // icon name: a glyph of the icon font or a brand picture
    QString title;
    QString subtitle;
    std::optional<QString> product;
    std::optional<QString> provider;
    std::optional<QString> platform;
    bool readOnly = false; // comes with another connection, no actions of its own
    QString function; // area key
    QString providerTag; // vendor key
    bool enabled = true; // the accounts page never shows a disabled entry
};

// The fixed catalogue: 12 groups in order, 57 entries. Read, never changed.
namespace connector_catalog {

const QList<QList<ConnectorCatalogEntry>>& groups();
// Every entry in catalogue order.
const QList<ConnectorCatalogEntry>& entries();

const QStringList& areaOrder(); // 23 area keys
QString areaLabel(const QString& area); // empty for an unknown key
const QStringList& vendorOrder(); // 34 vendor keys
QString vendorLabel(const QString& vendor);
// Keys whose cards offer the connection settings: compared with a product
// key, or with the lower-cased platform of a platform entry.
const QStringList& settingsKeys();
bool hasSettings(const ConnectorCatalogEntry& entry);

// The first entry whose product is `key`; else the first entry without a
// product whose vendor is `key`; else none.
std::optional<ConnectorCatalogEntry> _catalogEntryForKey(const QString& key);
std::optional<QString> _labelForProductKey(const QString& key);
std::optional<QString> _iconForProductKey(const QString& key);
// _iconForProductKey(), else the icon of the first entry of any kind whose
// vendor is `key`.
std::optional<QString> connectorIconNameForKey(const QString& key);
// The trimmed title of the first entry whose platform is exactly `platform`
// (case matters) and whose trimmed title is not empty.
std::optional<QString> _catalogTitleForPlatform(const QString& platform);

// The icon names drawn with a glyph of the icon font; every other name is a
// brand picture, "assets/icons/<name>.svg".
const QStringList& glyphIconNames();
QString brandPicturePath(const QString& name);

} // namespace connector_catalog
