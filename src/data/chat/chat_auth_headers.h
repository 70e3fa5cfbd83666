#pragma once

#include "net/http_request.h"

#include <QCoro/QCoroTask>
#include <QUrl>

// The headers of every request the chat service makes outside the shared
// client: the bearer token (made fresh first when it is about to expire) and,
// while the signed-in member acts for another leader, the two acting-for
// headers. Sent only to the service hosts; another address gets none.
class DioClient;

namespace chat_auth_headers {

// `client` refreshes the token and knows the signed-in member.
QCoro::Task<HttpHeaders> build(QUrl target, DioClient* client);

} // namespace chat_auth_headers
