#pragma once

#include "data/connections/oauth_connect_target.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Where the proposal cards lead: the application's own pages, a location or
// an OAuth address named by a payload, and the in-place connect. Addresses
// from a payload are outside input, so none is followed as it stands.
namespace card_links {

// The accounts page, where a connection is made by hand.
inline const QString accountsPage = QStringLiteral("/settings/accounts");

// Pushes one of the application's own fixed pages over the current one.
void pushPage(const QString& location);

// A payload location: pushed only when the installed check accepts it
// (a page of the route table that only shows something); false otherwise.
bool openPayloadRoute(const QString& location);
void setPayloadRouteOpener(std::function<bool(const QString& location)> opener);

// A payload OAuth address: opened in the browser only when it is an address
// the connections core would open itself (https on the authentication host);
// false otherwise or when the desktop could not open it.
bool openOAuthAddress(const QString& address);

// The connections core's in-place connect where `context` stands.
QCoro::Task<InPlaceConnectResult> connectInPlace(const QWidget* context, OAuthConnectTarget target);

// Shows a four-second notice near `context`.
void notify(const QWidget* context, const QString& text);

// Tests: what the calls above do instead (unset members keep the real one).
struct Seams {
    std::function<void(const QString& location)> pushPage;
    std::function<bool(const QUrl& address)> openExternal;
    std::function<QCoro::Task<InPlaceConnectResult>(const QWidget* context, OAuthConnectTarget target)>
        connect;
    std::function<void(const QString& text)> notify;
};
void setSeams(Seams seams);

} // namespace card_links
