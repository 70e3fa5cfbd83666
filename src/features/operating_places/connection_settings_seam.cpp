#include "features/operating_places/connection_settings_seam.h"

#include "base/debug_print.h"
#include "ui/connections/connector_connect_flow.h"

#include <QWidget>

QCoro::Task<> openConnectionSettingsPage(QWidget* page, ConnectionSettingsTarget target)
{
    ConnectionSettingsPageArgs args;
    args.title = target.title;
    args.provider = target.provider;
    if (!target.product.isEmpty())
        args.product = target.product;
    args.connectionId = target.connectionId;
    args.isConnected = target.connected;
    args.firstTime = target.firstTime;
    QWidget* settings = ConnectorConnectFlow::makeConnectionSettingsPage(args);
    if (!settings) {
        debugPrint(QStringLiteral("[OperatingPlaces] no connection settings page to open"));
        co_return;
    }
    const QString routeName = QString::fromLatin1(connectionSettingsRouteName);
    co_await wizard_routes::pushNamed(page, settings, routeName);
}
