#include "features/connections/connections_module.h"

#include "features/connections/accounts_connections_page.h"
#include "features/connections/connection_proposal_review.h"
#include "features/connections/connection_settings_page.h"
#include "features/connections/vendor_location_reconciliation.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "ui/connections/connector_connect_flow.h"

FeatureModule connectionsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("connections");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/settings/accounts"),
            [](const RouteState&) -> QWidget* { return new AccountsConnectionsPage; });
        RouteRegistry::setPage(
            QStringLiteral("/connections/:id/review"), [](const RouteState& state) -> QWidget* {
                return new ConnectionProposalReviewPage(state.pathParameters.value(QStringLiteral("id")));
            });
        RouteRegistry::setPage(
            QStringLiteral("/vendor-locations/:connectionId"), [](const RouteState& state) -> QWidget* {
                return new VendorLocationReconciliationPage(
                    state.pathParameters.value(QStringLiteral("connectionId")));
            });
        ConnectorConnectFlow::setConnectionSettingsPageFactory(
            [](const ConnectionSettingsPageArgs& args) -> QWidget* {
                return new ConnectionSettingsPage(args);
            });
    };
    return module;
}
