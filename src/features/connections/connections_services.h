#pragma once

#include "data/connections/connection_records.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The connections feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct ConnectionsServices {
    // Unset: OAuthConnectionService (never fails; an empty list on failure).
    std::function<QCoro::Task<QList<OAuthConnection>>()> fetchConnections;
    std::function<QCoro::Task<QList<ProductConnection>>()> fetchProductConnections;
    // Unset: the health fetch over the shared client (never fails).
    std::function<QCoro::Task<ConnectionHealthSnapshot>()> fetchHealth;
    // The connection ids with a pending connector proposal; unset:
    // pendingProposalConnectionIds over the shared client (empty on failure).
    std::function<QCoro::Task<QSet<QString>>()> fetchPendingReviewIds;
    // The connect flow over the page; unset: ConnectorConnectFlow::run.
    std::function<QCoro::Task<ConnectOutcome>(std::optional<QString> product, QString provider,
        ConnectorConnectFlow::Refresh refresh, std::optional<QString> label,
        ConnectorConnectFlow::ConnectionIdsFor connectionIdsFor)>
        connect;
    // True on success; unset: OAuthConnectionService.
    std::function<QCoro::Task<bool>(QString provider)> disconnectProvider;
    std::function<QCoro::Task<bool>(QString product)> disconnectProduct;
    // One account (or a saved system) by its connection id.
    std::function<QCoro::Task<bool>(QString connectionId)> disconnectConnection;
    // The asset picker sheet of a provider over the page; unset: presentOAuthAssetPicker.
    std::function<QCoro::Task<OAuthAssetPickerResult>(QString provider)> presentPicker;
    // Forgets the web sign-in window's stored accounts; unset: WindowsAuthWebviewReset.
    std::function<QCoro::Task<>()> clearSignInWindow;
    // The stored grouping ("connectors_view_mode"); unset: the preferences store.
    std::function<std::optional<QString>()> readViewMode;
    std::function<void(const QString& mode)> writeViewMode;
    // Opens an in-app location on top; unset: the application's router.
    std::function<void(const QString& location)> push;
    // Pushes the connection settings page under "wizard:connection-settings"
    // without awaiting it; unset: the connect flow's settings page factory.
    std::function<void(ConnectionSettingsPageArgs args)> openSettings;
    // Pushes the streams page of a saved system; unset: the opener the
    // connector setup pages set (ui/connections/custom_system_streams_hook.h).
    std::function<void(QString connectionId, QString title)> openSystemStreams;
    // Pushes the setup page of `key` ("employee_hub_keys", "custom_key_secret") and gives
    // true when it closed connected; unset: the setup page registry.
    std::function<QCoro::Task<bool>(QString key)> runSetupPage;
    // Whether the workspace has camera feeds; unset: the demo feeds of the
    // acting team's persona layout.
    std::function<bool()> hasCameraFeeds;
    FeaturePresenter presenter;

    // Fills the unset members with the application's, the connect flow and
    // the presenter over `page`.
    ConnectionsServices orDefaultsFor(QWidget* page) const;
};
