#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_records.h"
#include "data/connections/connector_catalog.h"
#include "features/connections/connections_services.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

// What one read of the leader's connections gives.
struct AccountsConnectionsLoad {
    QHash<QString, bool> connectedByProvider; // connected when any of the provider's connections is
    QList<ProductConnection> productConnections;
    QList<OAuthConnection> customSystems; // "employee_hub" and "custom" connections with an id
    QList<ConnectionHealthIssue> healthIssues;
};

struct AccountsConnectionsState {
    // Every read after the first runs behind what is shown.
    Loadable<AccountsConnectionsLoad> accounts;
    QSet<QString> pendingReviewConnectionIds;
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

// What the manage accounts sheet opens with: one product's accounts as they
// were when it opened.
struct ManageAccountsRequest {
    QString provider;
    QString product;
    QString title;
    QList<ProductConnectionAccount> accounts;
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
    const ConnectionsServices& services() const { return _services; }
    // The one reload: connections, product connections and health at once,
    // then the pending proposals.
    QCoro::Task<> fetchConnections();
    // The newest read of the connections; empty lists before the first.
    const AccountsConnectionsLoad& accounts() const;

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

    // Whether a card counts as connected: as isConnectorConnected(), except
    // "Connect your own" (platform "employee_hub"), which never does.
    bool cardConnected(const ConnectorCatalogEntry& entry) const;
    // The first account of a connected product with a pending proposal.
    std::optional<QString> reviewConnectionIdFor(const ConnectorCatalogEntry& entry) const;
    // "Manage account" for one account, else "Manage N accounts".
    static QString manageAccountsLabel(int accounts);
    // The settings action's title of an entry (the product's label, or the
    // platform itself) and whether the entry offers it.
    static std::optional<QString> settingsTitleFor(const ConnectorCatalogEntry& entry);
    void openProposalReview(const QString& connectionId);
    // "How I keep an eye on this": the connection settings page, or for an
    // in-house system its streams.
    void openConnectionSettings(bool connected, const QString& title, const QString& provider,
        const std::optional<QString>& product, const std::optional<QString>& connectionId);
    // Emits manageAccountsRequested with the product's accounts.
    void manageAccounts(const QString& provider, const QString& product, const QString& title);
    // The sheet's disconnect of one account: asks, then closes the sheet
    // (`closeSheet`), disconnects and reloads.
    QCoro::Task<> confirmDisconnectConnection(
        ProductConnectionAccount account, std::function<void()> closeSheet);

    // The saved systems' actions.
    static QString systemLabel(const OAuthConnection& system);
    static QString systemSubtitle(const OAuthConnection& system);
    void openSystemStreams(const OAuthConnection& system);
    void reconnectSystem(const OAuthConnection& system);
    void confirmRemoveSystem(const OAuthConnection& system);
    QCoro::Task<> doReconnectSystem(OAuthConnection system);
    QCoro::Task<> doRemoveSystem(OAuthConnection system);

    // The own-environment group: shown when there are camera feeds and no
    // list control is active.
    bool showCamerasRow() const;
    void openCameras();

    // The streams of an in-house system found for the settings action
    // titled `title`: titled by its account id, else by `title`.
    void openInHouseSystemStreams(const OAuthConnection& system, const QString& title);

Q_SIGNALS:
    void manageAccountsRequested(const ManageAccountsRequest& request);
    // More than one in-house system could be meant: the page lets the leader
    // pick one and calls openInHouseSystemStreams() with it and `title`.
    void systemChoiceRequested(const QList<OAuthConnection>& systems, const QString& title);

private:
    QCoro::Task<> doOpenEmployeeHubStreams(QString title);
    QCoro::Task<> doConnect(QString provider, std::optional<QString> product);
    QCoro::Task<> doPromptXAccountSwitch();
    QCoro::Task<> doFinishSetup(QString provider, QString product);
    QCoro::Task<> doFetchPendingProposals();
    QCoro::Task<> doDisconnect(QString platform);
    QCoro::Task<> doDisconnectProduct(QString product);
    QCoro::Task<bool> askDisconnect(QString title, QString body);
    bool _openingSystemStreams = false;
    static QHash<QString, QList<ConnectorCatalogEntry>> groupConnectors(const QString& field);

    ConnectionsServices _services;
};
