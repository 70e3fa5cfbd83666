#pragma once

#include "data/connections/oauth_connection_service.h"

// The requests of the connect widgets (the in-place connect, the connect
// flow, the X link guard, the asset picker). Whoever builds the widgets
// installs them (the application, once, over the OAuth connection service;
// a test, its own); a widget never picks a service itself. A request that is
// not installed fails as the request would: the connect and the asset calls
// throw, the X link check says the redirect is safe (no X app captures it on
// the desktop).
namespace connect_requests {

void install(OAuthConnectRequests requests);
// The installed requests, every member set.
const OAuthConnectRequests& installed();

} // namespace connect_requests
