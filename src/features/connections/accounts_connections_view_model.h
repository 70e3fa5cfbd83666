#pragma once

#include "base/view_model.h"
#include "data/connections/connection_records.h"
#include "data/connections/connector_catalog.h"
#include "features/connections/connections_services.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

struct AccountsConnectionsState {
    QHash<QString, bool> connectedByProvider; // connected when any of the provider's connections is
    QList<ProductConnection> productConnections;
    QList<OAuthConnection> customSystems; // "employee_hub" and "custom" connections with an id
    QList<ConnectionHealthIssue> healthIssues;
    QSet<QString> pendingReviewConnectionIds;
    bool loading = true; // until the first load is applied
    std::optional<QString> connectingKey; // product (else provider) of the connect that runs
    bool xSwitchPromptOpen = false;
    QString viewMode = QStringLiteral("function"); // "function" (areas) or "provider" (vendors)
    QString search;
    QString statusFilter = QStringLiteral("all"); // "all" or "connected"
    std::optional<QString> areaFilter;
    std::optional<QString> vendorFilter;
    QString sortMode = QStringLiteral("curated"); // "curated", "az", "connected_first"
};

// One section of the catalogue as shown: its group key, its caption and the
// entries that pass the list controls, sorted; saved systems only in
// "custom".
struct AccountsSection {
    QString key;
    QString label;
    QList<ConnectorCatalogEntry> entries;
    QList<OAuthConnection> systems;
};

// The accounts and connections page: the catalogue against the leader's
// connections, the list controls, and the connect and disconnect actions.
class AccountsConnectionsViewModel : public StateViewModel<AccountsConnectionsState> {
    Q_OBJECT
public:
    // `services` must be complete (ConnectionsServices::orDefaultsFor).
    explicit AccountsConnectionsViewModel(ConnectionsServices services, QObject* parent = nullptr);

    // Reads the stored grouping and starts the first load.
    void open();
    // The one reload: connections, product connections and health at once,
    // then the pending proposals.
    QCoro::Task<> fetchConnections();

    void setSearch(const QString& text);
    void setStatusFilter(const std::optional<QString>& value);
    void setAreaFilter(const std::optional<QString>& area);
    void setVendorFilter(const std::optional<QString>& vendor);
    void setSortMode(const std::optional<QString>& mode);
    void setViewMode(const std::optional<QString>& mode);
    bool hasActiveListControls() const;
    void clearListControls();

    // The catalogue as shown, from the state.
    QList<AccountsSection> sections() const;
    std::optional<ProductConnection> productStatus(const QString& product) const;
    bool isConnectorConnected(const ConnectorCatalogEntry& entry) const;
    bool passesFilters(const ConnectorCatalogEntry& entry, const QString& query) const;
    QList<ConnectorCatalogEntry> sortEntries(QList<ConnectorCatalogEntry> entries) const;
    QList<OAuthConnection> filteredCustomSystems(const QString& query) const;
    // The key the busy mark of an entry compares with.
    static QString connectKeyOf(const ConnectorCatalogEntry& entry);
    // The provider key of a platform entry ("Twitter / X" gives "twitter").
    static QString providerOfPlatform(const QString& platform);
    // Which actions a card offers (by the product status for products).
    enum class CardAction { none, connect, reconnectOrDisconnect, finishSetupPicker, finishSetupConnect };
    CardAction actionFor(const ConnectorCatalogEntry& entry) const;

    // The card actions.
    void connectProduct(const QString& provider, const std::optional<QString>& product);
    void connectPlatform(const QString& platform);
    void finishSetup(const QString& provider, const QString& product);
    void confirmDisconnect(const QString& platform);
    void confirmDisconnectProduct(const QString& product);

private:
    QCoro::Task<> doConnect(QString provider, std::optional<QString> product);
    QCoro::Task<> doPromptXAccountSwitch();
    QCoro::Task<> doFinishSetup(QString provider, QString product);
    QCoro::Task<> doFetchPendingProposals();
    QCoro::Task<> doDisconnect(QString platform);
    QCoro::Task<> doDisconnectProduct(QString product);
    QCoro::Task<bool> askDisconnect(QString title, QString body);
    static QHash<QString, QList<ConnectorCatalogEntry>> groupConnectors(const QString& field);

    ConnectionsServices _services;
};
