#include "features/connections/accounts_connections_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/connections/oauth_connection_service.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

bool accountsIsCustomSystem(const OAuthConnection& connection)
{
    return (connection.provider == QLatin1String("employee_hub")
               || connection.provider == QLatin1String("custom"))
        && connection.id.has_value();
}

// The leader's connections, product connections and health, asked
// together; each gives an empty result on failure.
QCoro::Task<AccountsConnectionsLoad> readAccounts(ConnectionsServices services)
{
    QCoro::Task<QList<OAuthConnection>> connections = services.fetchConnections();
    QCoro::Task<QList<ProductConnection>> products = services.fetchProductConnections();
    QCoro::Task<ConnectionHealthSnapshot> health = services.fetchHealth();
    const QList<OAuthConnection> connectionList = co_await std::move(connections);
    const QList<ProductConnection> productList = co_await std::move(products);
    const ConnectionHealthSnapshot snapshot = co_await std::move(health);
    AccountsConnectionsLoad load;
    for (const OAuthConnection& connection : connectionList) {
        load.connectedByProvider[connection.provider]
            = load.connectedByProvider.value(connection.provider) || connection.connected;
        if (accountsIsCustomSystem(connection))
            load.customSystems.append(connection);
    }
    load.productConnections = productList;
    load.healthIssues = snapshot.issues;
    co_return load;
}

// Runs one disconnect call; a call that throws counts as not done.
QCoro::Task<bool> accountsDisconnect(std::function<QCoro::Task<bool>(QString)> disconnect, QString id)
{
    try {
        co_return co_await disconnect(id);
    } catch (...) {
        co_return false;
    }
}

} // namespace

AccountsConnectionsViewModel::AccountsConnectionsViewModel(ConnectionsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void AccountsConnectionsViewModel::open()
{
    const std::optional<QString> stored = _services.readViewMode ? _services.readViewMode() : std::nullopt;
    if (stored && (*stored == QLatin1String("function") || *stored == QLatin1String("provider")))
        update(&AccountsConnectionsState::viewMode, *stored);
    runDetached(fetchConnections());
}

QCoro::Task<> AccountsConnectionsViewModel::fetchConnections()
{
    QCoro::Task<AccountsConnectionsLoad> task = readAccounts(_services);
    const Loadable<AccountsConnectionsLoad>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    const bool applied
        = co_await _state.accounts.run(this, std::move(task), noDescription, changed, LoadRun::quiet);
    if (applied)
        runDetached(doFetchPendingProposals());
}

const AccountsConnectionsLoad& AccountsConnectionsViewModel::accounts() const
{
    return _state.accounts.valueOrEmpty();
}

QCoro::Task<> AccountsConnectionsViewModel::doFetchPendingProposals()
{
    QPointer<AccountsConnectionsViewModel> self(this);
    const auto fetch = _services.fetchPendingReviewIds;
    if (!fetch)
        co_return;
    const QSet<QString> ids = co_await fetch();
    if (self)
        update(&AccountsConnectionsState::pendingReviewConnectionIds, ids);
}

void AccountsConnectionsViewModel::setSearch(const QString& text)
{
    update(&AccountsConnectionsState::search, text);
}

void AccountsConnectionsViewModel::setStatusFilter(const std::optional<QString>& value)
{
    update(&AccountsConnectionsState::statusFilter, value.value_or(QStringLiteral("all")));
}

void AccountsConnectionsViewModel::setAreaFilter(const std::optional<QString>& area)
{
    update(&AccountsConnectionsState::areaFilter, area);
}

void AccountsConnectionsViewModel::setVendorFilter(const std::optional<QString>& vendor)
{
    update(&AccountsConnectionsState::vendorFilter, vendor);
}

void AccountsConnectionsViewModel::setSortMode(const std::optional<QString>& mode)
{
    update(&AccountsConnectionsState::sortMode, mode.value_or(QStringLiteral("curated")));
}

void AccountsConnectionsViewModel::setViewMode(const std::optional<QString>& mode)
{
    const QString value = mode.value_or(QStringLiteral("function"));
    if (value != QLatin1String("function") && value != QLatin1String("provider"))
        return;
    update(&AccountsConnectionsState::viewMode, value);
    if (_services.writeViewMode)
        _services.writeViewMode(value);
}

bool AccountsConnectionsViewModel::hasActiveListControls() const
{
    return !_state.search.trimmed().isEmpty() || _state.statusFilter != QLatin1String("all")
        || _state.areaFilter.has_value() || _state.vendorFilter.has_value();
}

void AccountsConnectionsViewModel::clearListControls()
{
    _state.search.clear();
    _state.statusFilter = QStringLiteral("all");
    _state.areaFilter.reset();
    _state.vendorFilter.reset();
    Q_EMIT changed();
}

QHash<QString, QList<ConnectorCatalogEntry>> AccountsConnectionsViewModel::groupConnectors(
    const QString& field)
{
    QHash<QString, QList<ConnectorCatalogEntry>> grouped;
    const bool byArea = field == QLatin1String("function");
    for (const QList<ConnectorCatalogEntry>& group : connector_catalog::groups()) {
        for (const ConnectorCatalogEntry& entry : group) {
            if (!entry.enabled)
                continue;
            const QString& key = byArea ? entry.function : entry.providerTag;
            if (key.isEmpty())
                continue;
            grouped[key].append(entry);
        }
    }
    return grouped;
}

std::optional<ProductConnection> AccountsConnectionsViewModel::productStatus(const QString& product) const
{
    for (const ProductConnection& connection : accounts().productConnections)
        if (connection.product == product)
            return connection;
    return std::nullopt;
}

QString AccountsConnectionsViewModel::providerOfPlatform(const QString& platform)
{
    return OAuthConnectionService::providerKey(platform);
}

bool AccountsConnectionsViewModel::isConnectorConnected(const ConnectorCatalogEntry& entry) const
{
    if (entry.product) {
        const std::optional<ProductConnection> status = productStatus(*entry.product);
        return status && status->connected;
    }
    if (entry.platform)
        return accounts().connectedByProvider.value(providerOfPlatform(*entry.platform), false);
    if (entry.provider)
        return accounts().connectedByProvider.value(*entry.provider, false);
    return false;
}

bool AccountsConnectionsViewModel::passesFilters(
    const ConnectorCatalogEntry& entry, const QString& query) const
{
    if (_state.statusFilter == QLatin1String("connected") && !isConnectorConnected(entry))
        return false;
    if (_state.areaFilter && *_state.areaFilter != entry.function)
        return false;
    if (_state.vendorFilter && *_state.vendorFilter != entry.providerTag)
        return false;
    if (query.isEmpty())
        return true;
    return entry.title.toLower().contains(query) || entry.subtitle.toLower().contains(query);
}

QList<ConnectorCatalogEntry> AccountsConnectionsViewModel::sortEntries(
    QList<ConnectorCatalogEntry> entries) const
{
    if (_state.sortMode == QLatin1String("az")) {
        std::stable_sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.title.toLower() < b.title.toLower(); });
    } else if (_state.sortMode == QLatin1String("connected_first")) {
        std::stable_partition(entries.begin(), entries.end(),
            [this](const auto& entry) { return isConnectorConnected(entry); });
    }
    return entries;
}

QList<OAuthConnection> AccountsConnectionsViewModel::filteredCustomSystems(const QString& query) const
{
    if (accounts().customSystems.isEmpty())
        return {};
    if (_state.areaFilter && *_state.areaFilter != QLatin1String("custom"))
        return {};
    if (_state.vendorFilter && *_state.vendorFilter != QLatin1String("custom"))
        return {};
    if (query.isEmpty())
        return accounts().customSystems;
    QList<OAuthConnection> out;
    for (const OAuthConnection& system : accounts().customSystems)
        if (system.providerAccountId.value_or(QString()).toLower().contains(query))
            out.append(system);
    return out;
}

QList<AccountsSection> AccountsConnectionsViewModel::sections() const
{
    const bool byArea = _state.viewMode != QLatin1String("provider");
    const QHash<QString, QList<ConnectorCatalogEntry>> grouped
        = groupConnectors(byArea ? QStringLiteral("function") : QStringLiteral("providerTag"));
    const QString query = _state.search.trimmed().toLower();
    const QStringList& keys = byArea ? connector_catalog::areaOrder() : connector_catalog::vendorOrder();
    QList<AccountsSection> out;
    for (const QString& key : keys) {
        const QList<ConnectorCatalogEntry> entries = grouped.value(key);
        const QList<OAuthConnection> systems
            = key == QLatin1String("custom") ? filteredCustomSystems(query) : QList<OAuthConnection> {};
        if (entries.isEmpty() && systems.isEmpty())
            continue;
        QList<ConnectorCatalogEntry> passing;
        for (const ConnectorCatalogEntry& entry : entries)
            if (passesFilters(entry, query))
                passing.append(entry);
        if (passing.isEmpty() && systems.isEmpty())
            continue;
        const QString label
            = byArea ? connector_catalog::areaLabel(key) : connector_catalog::vendorLabel(key);
        out.append(AccountsSection {
            key, (label.isEmpty() ? key : label).toUpper(), sortEntries(passing), systems });
    }
    return out;
}

QString AccountsConnectionsViewModel::connectKeyOf(const ConnectorCatalogEntry& entry)
{
    if (entry.product)
        return *entry.product;
    if (entry.platform)
        return providerOfPlatform(*entry.platform);
    return entry.provider.value_or(QString());
}

AccountsConnectionsViewModel::CardAction AccountsConnectionsViewModel::actionFor(
    const ConnectorCatalogEntry& entry) const
{
    if (entry.readOnly)
        return CardAction::none;
    if (entry.product) {
        const std::optional<ProductConnection> status = productStatus(*entry.product);
        if (status && status->status == QLatin1String("pending_assets"))
            return CardAction::finishSetupPicker;
        if (status && status->status == QLatin1String("needs_attention"))
            return CardAction::finishSetupConnect;
    }
    // As the card counts it: "Connect your own" always offers Connect, even
    // with in-house systems connected (their disconnect would take them all).
    return cardConnected(entry) ? CardAction::reconnectOrDisconnect : CardAction::connect;
}

void AccountsConnectionsViewModel::connectProduct(
    const QString& provider, const std::optional<QString>& product)
{
    runDetached(doConnect(provider, product));
}

void AccountsConnectionsViewModel::connectPlatform(const QString& platform)
{
    runDetached(doConnect(providerOfPlatform(platform), std::nullopt));
}

QCoro::Task<> AccountsConnectionsViewModel::doConnect(QString provider, std::optional<QString> product)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    _state.connectingKey = product.value_or(provider);
    Q_EMIT changed();
    const ConnectorConnectFlow::Refresh reload = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->fetchConnections();
    };
    const std::optional<QString> label = connector_catalog::_labelForProductKey(product.value_or(provider));
    const ConnectorConnectFlow::ConnectionIdsFor idsFor
        = [self](const QString& key) -> std::optional<QStringList> {
        QStringList ids;
        if (!self)
            return ids;
        if (const std::optional<ProductConnection> status = self->productStatus(key))
            for (const ProductConnectionAccount& account : status->connections)
                ids.append(account.id);
        return ids;
    };
    const auto connect = _services.connect;
    std::exception_ptr failure;
    try {
        const ConnectOutcome outcome = co_await connect(product, provider, reload, label, idsFor);
        if (self && outcome == ConnectOutcome::xAccessDenied)
            co_await self->doPromptXAccountSwitch();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _state.connectingKey.reset();
        Q_EMIT changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AccountsConnectionsViewModel::doPromptXAccountSwitch()
{
    if (_state.xSwitchPromptOpen)
        co_return;
    QPointer<AccountsConnectionsViewModel> self(this);
    _state.xSwitchPromptOpen = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        FeaturePresenter::Confirm question;
        question.title = QStringLiteral("Sign-in stopped");
        question.body = QStringLiteral("If X showed the wrong account, switch accounts and try again.");
        question.confirmLabel = QStringLiteral("Switch account");
        question.cancelLabel = QStringLiteral("Not now");
        const FeaturePresenter presenter = _services.presenter;
        const std::optional<bool> answer = co_await presenter.ask(question);
        if (self && answer == true) {
            const auto clear = _services.clearSignInWindow;
            if (clear)
                co_await clear();
            if (self) {
                presenter.info(QStringLiteral("Switching X account"),
                    QStringLiteral("Opening X sign-in so you can pick a different account."));
                const QString twitter = providerOfPlatform(QStringLiteral("Twitter"));
                const std::optional<QString> noProduct;
                co_await self->doConnect(twitter, noProduct);
            }
        } else if (self) {
            presenter.error(QStringLiteral("Failed to connect"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _state.xSwitchPromptOpen = false;
        Q_EMIT changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void AccountsConnectionsViewModel::finishSetup(const QString& provider, const QString& product)
{
    runDetached(doFinishSetup(provider, product));
}

QCoro::Task<> AccountsConnectionsViewModel::doFinishSetup(QString provider, QString product)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    _state.connectingKey = product;
    Q_EMIT changed();
    const auto present = _services.presentPicker;
    const OAuthAssetPickerResult result = present ? co_await present(provider) : OAuthAssetPickerResult {};
    if (!self)
        co_return;
    _state.connectingKey.reset();
    Q_EMIT changed();
    if (result.outcome != OAuthAssetPickerOutcome::attached)
        co_return;
    co_await fetchConnections();
    if (self)
        _services.presenter.success(ConnectorConnectFlow::attachedSentence(result));
}

QCoro::Task<bool> AccountsConnectionsViewModel::askDisconnect(QString title, QString body)
{
    FeaturePresenter::Confirm question;
    question.title = title;
    question.body = body;
    question.confirmLabel = QStringLiteral("Disconnect");
    question.destructive = true;
    const FeaturePresenter presenter = _services.presenter;
    const std::optional<bool> answer = co_await presenter.ask(question);
    co_return answer == true;
}

void AccountsConnectionsViewModel::confirmDisconnect(const QString& platform)
{
    runDetached(doDisconnect(platform));
}

void AccountsConnectionsViewModel::confirmDisconnectProduct(const QString& product)
{
    runDetached(doDisconnectProduct(product));
}

QCoro::Task<> AccountsConnectionsViewModel::doDisconnect(QString platform)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    QString label = QStringLiteral("this system");
    if (platform != QLatin1String("employee_hub"))
        label = connector_catalog::_catalogTitleForPlatform(platform).value_or(label);
    const QString title = QStringLiteral("Disconnect ") + label + QLatin1Char('?');
    const QString body = QStringLiteral("This will revoke access and deactivate linked accounts.");
    const bool confirmed = co_await askDisconnect(title, body);
    if (!self || !confirmed)
        co_return;
    const auto disconnect = _services.disconnectProvider;
    const QString provider = providerOfPlatform(platform);
    const bool done = co_await disconnect(provider);
    if (!self)
        co_return;
    if (!done) {
        _services.presenter.error(QStringLiteral("Failed to disconnect ") + label);
        co_return;
    }
    co_await fetchConnections();
    if (self)
        _services.presenter.success(label + QStringLiteral(" disconnected"));
}

QCoro::Task<> AccountsConnectionsViewModel::doDisconnectProduct(QString product)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    const QString title = QStringLiteral("Disconnect?");
    const QString body = QStringLiteral("This will deactivate associated accounts for this product.");
    const bool confirmed = co_await askDisconnect(title, body);
    if (!self || !confirmed)
        co_return;
    const auto disconnect = _services.disconnectProduct;
    const bool done = co_await accountsDisconnect(disconnect, product);
    if (!self)
        co_return;
    if (!done) {
        _services.presenter.error(QStringLiteral("Failed to disconnect"));
        co_return;
    }
    co_await fetchConnections();
    if (self)
        _services.presenter.success(QStringLiteral("Disconnected successfully"));
}

bool AccountsConnectionsViewModel::cardConnected(const ConnectorCatalogEntry& entry) const
{
    if (!entry.product && entry.platform && *entry.platform == QLatin1String("employee_hub"))
        return false;
    return isConnectorConnected(entry);
}

std::optional<QString> AccountsConnectionsViewModel::reviewConnectionIdFor(
    const ConnectorCatalogEntry& entry) const
{
    if (!entry.product)
        return std::nullopt;
    const std::optional<ProductConnection> status = productStatus(*entry.product);
    if (!status || !status->connected)
        return std::nullopt;
    for (const ProductConnectionAccount& account : status->connections)
        if (_state.pendingReviewConnectionIds.contains(account.id))
            return account.id;
    return std::nullopt;
}

QString AccountsConnectionsViewModel::manageAccountsLabel(int accounts)
{
    return accounts == 1
        ? QStringLiteral("Manage account")
        : QStringLiteral("Manage ") + QString::number(accounts) + QStringLiteral(" accounts");
}

std::optional<QString> AccountsConnectionsViewModel::settingsTitleFor(const ConnectorCatalogEntry& entry)
{
    if (!connector_catalog::hasSettings(entry))
        return std::nullopt;
    if (entry.product)
        return connector_catalog::_labelForProductKey(*entry.product).value_or(*entry.product);
    return entry.platform;
}

void AccountsConnectionsViewModel::openProposalReview(const QString& connectionId)
{
    _services.push(
        QStringLiteral("/connections/") + url_utils::pathSegment(connectionId) + QStringLiteral("/review"));
}

void AccountsConnectionsViewModel::openConnectionSettings(bool connected, const QString& title,
    const QString& provider, const std::optional<QString>& product,
    const std::optional<QString>& connectionId)
{
    if (provider != QLatin1String("employee_hub")) {
        ConnectionSettingsPageArgs args;
        args.title = title;
        args.provider = provider;
        args.product = product;
        args.isConnected = connected;
        args.firstTime = false;
        _services.openSettings(args);
        return;
    }
    const QString systemTitle
        = connector_catalog::_catalogTitleForPlatform(QStringLiteral("employee_hub")).value_or(title);
    if (connectionId && !connectionId->isEmpty()) {
        _services.openSystemStreams(*connectionId, systemTitle);
        return;
    }
    runDetached(doOpenEmployeeHubStreams(systemTitle));
}

QCoro::Task<> AccountsConnectionsViewModel::doOpenEmployeeHubStreams(QString title)
{
    if (_openingSystemStreams)
        co_return;
    QPointer<AccountsConnectionsViewModel> self(this);
    _openingSystemStreams = true;
    const auto fetch = _services.fetchConnections;
    QList<OAuthConnection> connections;
    try {
        connections = co_await fetch();
    } catch (...) {
        if (self)
            self->_openingSystemStreams = false;
        throw;
    }
    if (!self)
        co_return;
    _openingSystemStreams = false;
    QList<OAuthConnection> systems;
    for (const OAuthConnection& connection : connections)
        if (connection.provider == QLatin1String("employee_hub") && connection.id)
            systems.append(connection);
    if (systems.isEmpty()) {
        _services.presenter.error(QStringLiteral("I couldn't find that connection. Try reconnecting."));
        co_return;
    }
    if (systems.size() == 1) {
        openInHouseSystemStreams(systems.first(), title);
        co_return;
    }
    Q_EMIT systemChoiceRequested(systems, title);
}

void AccountsConnectionsViewModel::openInHouseSystemStreams(
    const OAuthConnection& system, const QString& title)
{
    if (system.id)
        _services.openSystemStreams(*system.id, system.providerAccountId.value_or(title));
}

void AccountsConnectionsViewModel::manageAccounts(
    const QString& provider, const QString& product, const QString& title)
{
    const std::optional<ProductConnection> status = productStatus(product);
    if (!status)
        return;
    Q_EMIT manageAccountsRequested(ManageAccountsRequest { provider, product, title, status->connections });
}

QCoro::Task<> AccountsConnectionsViewModel::confirmDisconnectConnection(
    ProductConnectionAccount account, std::function<void()> closeSheet)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    const QString name = account.accountLabel.value_or(account.providerAccountId);
    const QString title = QStringLiteral("Disconnect ") + name + QLatin1Char('?');
    const QString body = QStringLiteral(
        "This will remove just this one account. Other connected accounts on this product stay active.");
    const bool confirmed = co_await askDisconnect(title, body);
    if (!self || !confirmed)
        co_return;
    if (closeSheet)
        closeSheet();
    const auto disconnect = _services.disconnectConnection;
    const QString id = account.id;
    const bool done = co_await accountsDisconnect(disconnect, id);
    if (!self)
        co_return;
    if (done) {
        co_await fetchConnections();
        co_return;
    }
    ToastOptions options;
    options.variant = ToastVariant::error;
    options.duration = std::chrono::seconds(4);
    _services.presenter.show(QStringLiteral("Could not disconnect that account. Try again."), options);
}

QString AccountsConnectionsViewModel::systemLabel(const OAuthConnection& system)
{
    const QString label = system.providerAccountId.value_or(QString()).trimmed();
    return label.isEmpty() ? QStringLiteral("Custom system") : label;
}

QString AccountsConnectionsViewModel::systemSubtitle(const OAuthConnection& system)
{
    return system.provider == QLatin1String("employee_hub")
        ? QStringLiteral("Watching invoices, expenses, people and payroll")
        : QStringLiteral("Saved — being wired up");
}

void AccountsConnectionsViewModel::openSystemStreams(const OAuthConnection& system)
{
    if (system.id)
        _services.openSystemStreams(*system.id, systemLabel(system));
}

void AccountsConnectionsViewModel::reconnectSystem(const OAuthConnection& system)
{
    runDetached(doReconnectSystem(system));
}

QCoro::Task<> AccountsConnectionsViewModel::doReconnectSystem(OAuthConnection system)
{
    QPointer<AccountsConnectionsViewModel> self(this);
    // The wizard that saved it: the employee hub's, or the key and secret.
    const QString key = system.provider == QLatin1String("employee_hub")
        ? QStringLiteral("employee_hub_keys")
        : QStringLiteral("custom_key_secret");
    const auto run = _services.runSetupPage;
    const bool connected = co_await run(key);
    if (self && connected)
        co_await fetchConnections();
}

void AccountsConnectionsViewModel::confirmRemoveSystem(const OAuthConnection& system)
{
    runDetached(doRemoveSystem(system));
}

QCoro::Task<> AccountsConnectionsViewModel::doRemoveSystem(OAuthConnection system)
{
    if (!system.id)
        co_return;
    QPointer<AccountsConnectionsViewModel> self(this);
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Remove this system?");
    question.body = QStringLiteral("This removes what's saved for ") + systemLabel(system)
        + QStringLiteral(". You can reconnect it any time.");
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    const FeaturePresenter presenter = _services.presenter;
    const std::optional<bool> answer = co_await presenter.ask(question);
    if (!self || answer != true)
        co_return;
    const auto disconnect = _services.disconnectConnection;
    const QString id = *system.id;
    const bool done = co_await accountsDisconnect(disconnect, id);
    if (!self)
        co_return;
    if (!done) {
        presenter.error(QStringLiteral("Couldn't remove that. Try again."));
        co_return;
    }
    co_await fetchConnections();
    if (self)
        presenter.success(QStringLiteral("Removed"));
}

bool AccountsConnectionsViewModel::showCamerasRow() const
{
    return !hasActiveListControls() && _services.hasCameraFeeds && _services.hasCameraFeeds();
}

void AccountsConnectionsViewModel::openCameras()
{
    _services.push(QStringLiteral("/cameras"));
}
