#pragma once

#include "data/connections/oauth_connection_service.h"
#include "ui/connections/oauth_asset_picker.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>

class QWidget;

// How connecting one outside service ended.
enum class ConnectOutcome {
    connected, // the service was connected
    failed, // the OAuth connect reported failure or broke off with an error
    cancelled, // the X guard stopped it, a setup page closed without connecting, or the page was gone
    xAccessDenied, // X came back with "access_denied"; no toast was shown
};

// One row of the connect flow's setup-page tables: the provider or product
// key and the route name its page is pushed under (empty: none). The page
// itself comes from SetupPageRegistry by the key.
struct ConnectSetupPageRow {
    QString key;
    QString routeName;
};

// The setup pages of a connection wizard, each pushed under a route name.
const QList<ConnectSetupPageRow>& trackedSetupPages();
// The other setup pages, pushed without a route name.
const QList<ConnectSetupPageRow>& plainSetupPages();

// The route name of the first-time connection settings page.
inline constexpr const char* connectionSettingsRouteName = "wizard:connection-settings";

// What the connection settings page is built with.
struct ConnectionSettingsPageArgs {
    QString title;
    QString provider;
    std::optional<QString> product;
    std::optional<QString> connectionId;
    std::optional<QString> schemaTag; // picks one stream of a connection that has several
    bool isConnected = true;
    bool firstTime = false;
};

// The route names of pages pushed without a location: the router keeps no
// names of its own for them, so a pushed page carries its name.
namespace wizard_routes {
void setRouteName(QWidget* page, const QString& routeName);
QString routeNameOf(const QWidget* page);
// Pushes `page` over `context`'s navigator under `routeName` and resolves
// with the value it was popped with (empty when there is no router; the page
// is then deleted).
QCoro::Task<std::any> pushNamed(const QWidget* context, QWidget* page, QString routeName);
// Pops, from the top of `context`'s navigator, every page whose route name
// starts with "wizard:" (none of them is asked whether it may leave); the
// number popped.
int popWizardRoutes(const QWidget* context);
} // namespace wizard_routes

// Everything the flow reaches outside itself; standard() is the real one,
// tests replace parts.
struct ConnectFlowHost {
    std::function<QCoro::Task<std::any>(const QWidget* context, QWidget* page, QString routeName)> pushPage;
    std::function<QCoro::Task<std::any>(const QWidget* context, QString location)> pushLocation;
    std::function<QCoro::Task<bool>(const QWidget* context, QString provider)> guard;
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)> connect;
    std::function<QCoro::Task<OAuthAssetPickerResult>(const QWidget* context, OAuthConnectResult callback)>
        offerPicker;
    std::function<QCoro::Task<OAuthAssetPickerResult>(const QWidget* context, QString provider)>
        presentPicker;
    // Builds the connection settings page; unset: the page registered with
    // ConnectorConnectFlow::setConnectionSettingsPageFactory.
    std::function<QWidget*(const ConnectionSettingsPageArgs& args)> settingsPage;

    static ConnectFlowHost standard();
};

// The one entry through which any page connects an outside service: the X
// link guard, then a setup page of the provider (or product) when the tables
// name one, else the OAuth connect in the web sign-in window; after a success
// the asset picker, the vendor location page of the enumerable family and the
// first-time connection settings. Every toast is shown here; `refresh` is
// awaited after every step that can have changed the connections, and has
// run before the outcome arrives. Once `context` is gone nothing is shown
// and the outcome standing at that point is returned.
namespace ConnectorConnectFlow {

using Refresh = std::function<QCoro::Task<>()>;
// The connection ids the caller holds for a product-or-provider key, in the
// caller's order (the first new one after a setup page is the one taken).
using ConnectionIdsFor = std::function<std::optional<QStringList>(const QString& key)>;

// Through the standard host. (Overloads rather than default arguments: no
// temporary is built in a caller's co_await.)
QCoro::Task<ConnectOutcome> run(
    const QWidget* context, std::optional<QString> product, QString provider, Refresh refresh);
QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label);
QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label, ConnectionIdsFor connectionIdsFor);
QCoro::Task<ConnectOutcome> runWith(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label, ConnectionIdsFor connectionIdsFor, ConnectFlowHost host);

// The first-time settings title: the label, else the product (or provider)
// key with blanks for "_" and capital initials ("zoho_books": "Zoho Books").
QString settingsTitle(
    const std::optional<QString>& label, const std::optional<QString>& product, const QString& provider);

// "Connected. 3 Pages added. 2 of them need a reconnect to finish setting up."
QString attachedSentence(const OAuthAssetPickerResult& result);

// The connections feature registers its settings page here.
void setConnectionSettingsPageFactory(
    std::function<QWidget*(const ConnectionSettingsPageArgs& args)> factory);
QWidget* makeConnectionSettingsPage(const ConnectionSettingsPageArgs& args);

} // namespace ConnectorConnectFlow
