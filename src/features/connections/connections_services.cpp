#include "features/connections/connections_services.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/cameras/demo_camera_source.h"
#include "data/connections/connection_proposal_api.h"
#include "data/connections/connection_settings_service.h"
#include "data/connections/oauth_connection_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/preferences_store.h"
#include "system/windows_auth_webview_reset.h"
#include "ui/connections/custom_system_streams_hook.h"
#include "ui/connections/setup_page_registry.h"

#include <QPointer>
#include <QWidget>

namespace {

const QString connectionsViewModeKey = QStringLiteral("connectors_view_mode");

} // namespace

ConnectionsServices ConnectionsServices::orDefaultsFor(QWidget* page) const
{
    ConnectionsServices out = *this;
    if (!out.fetchConnections)
        out.fetchConnections = [] { return OAuthConnectionService::fetchConnections(); };
    if (!out.fetchProductConnections)
        out.fetchProductConnections = [] { return OAuthConnectionService::fetchProductConnections(); };
    if (!out.fetchHealth)
        out.fetchHealth = []() -> QCoro::Task<ConnectionHealthSnapshot> {
            const ConnectionSettingsService service(&DioClient::instance());
            co_return co_await service.fetchHealthIssues();
        };
    if (!out.fetchPendingReviewIds)
        out.fetchPendingReviewIds
            = [] { return pendingProposalConnectionIds(ConnectionProposalApi(&DioClient::instance())); };
    if (!out.connect) {
        QPointer<QWidget> where(page);
        out.connect
            = [where](std::optional<QString> product, QString provider, ConnectorConnectFlow::Refresh refresh,
                  std::optional<QString> label, ConnectorConnectFlow::ConnectionIdsFor ids) {
                  return ConnectorConnectFlow::run(where.data(), std::move(product), std::move(provider),
                      std::move(refresh), std::move(label), std::move(ids));
              };
    }
    if (!out.disconnectProvider)
        out.disconnectProvider
            = [](QString provider) { return OAuthConnectionService::disconnectProvider(provider); };
    if (!out.disconnectProduct)
        out.disconnectProduct
            = [](QString product) { return OAuthConnectionService::disconnectProduct(product); };
    if (!out.disconnectConnection)
        out.disconnectConnection
            = [](QString connectionId) { return OAuthConnectionService::disconnectConnection(connectionId); };
    if (!out.presentPicker) {
        QPointer<QWidget> where(page);
        out.presentPicker
            = [where](QString provider) { return presentOAuthAssetPicker(where.data(), provider); };
    }
    if (!out.clearSignInWindow)
        out.clearSignInWindow = [] { return WindowsAuthWebviewReset::clear(); };
    if (!out.readViewMode)
        out.readViewMode = [] { return PreferencesStore::instance().getString(connectionsViewModeKey); };
    if (!out.writeViewMode)
        out.writeViewMode = [](const QString& mode) {
            PreferencesStore::instance().setString(connectionsViewModeKey, mode);
        };
    if (!out.push) {
        QPointer<QWidget> where(page);
        out.push = [where](const QString& location) {
            Router* router = routerFor(where);
            if (router)
                runDetached(router->push(location));
        };
    }
    if (!out.openSettings) {
        QPointer<QWidget> where(page);
        out.openSettings = [where](ConnectionSettingsPageArgs args) {
            if (!where)
                return;
            QWidget* settings = ConnectorConnectFlow::makeConnectionSettingsPage(args);
            if (!settings) {
                debugPrint(QStringLiteral("[AccountsConnections] no connection settings page registered"));
                return;
            }
            runDetached(wizard_routes::pushNamed(
                where.data(), settings, QString::fromLatin1(connectionSettingsRouteName)));
        };
    }
    if (!out.openSystemStreams) {
        QPointer<QWidget> where(page);
        out.openSystemStreams = [where](QString connectionId, QString title) {
            if (where)
                openCustomSystemStreams(where.data(), connectionId, title);
        };
    }
    if (!out.runSetupPage) {
        QPointer<QWidget> where(page);
        out.runSetupPage = [where](QString key) -> QCoro::Task<bool> {
            const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(key);
            if (!where || !entry) {
                debugPrint(QStringLiteral("[AccountsConnections] no setup page for ") + key);
                co_return false;
            }
            QWidget* setup = entry->make();
            const QString routeName = entry->routeName;
            const std::any result = co_await wizard_routes::pushNamed(where.data(), setup, routeName);
            const bool* connected = std::any_cast<bool>(&result);
            co_return connected&&* connected;
        };
    }
    if (!out.hasCameraFeeds)
        out.hasCameraFeeds = [] {
            return DemoCameraSource(TeamContextViewModel::instance().activePersonaLayoutId()).hasFeeds();
        };
    out.presenter = presenter.orKitOver(page);
    return out;
}
