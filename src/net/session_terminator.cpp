#include "net/session_terminator.h"

#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/token_store.h"

#include <QPointer>

using namespace std::chrono_literals;

DefaultSessionTerminator::DefaultSessionTerminator(DioClient& client)
    : _client(client)
{ }

QCoro::Task<> DefaultSessionTerminator::signOut(QString reason)
{
    QPointer<DioClient> client(&_client);
    debugPrint(QStringLiteral("[DioClient] Signing out..."));
    co_await FileLogger::log(
        QStringLiteral("[SIGNOUT] reason=") + reason + QStringLiteral(" logoutAll=false"));
    const QString refreshToken = (co_await TokenStore::refreshToken()).value_or(QString());
    const QString accessToken = (co_await TokenStore::accessToken()).value_or(QString());

    Json body = Json::object();
    if (!refreshToken.isEmpty())
        body["refresh_token"] = json::toStd(refreshToken);
    body["logout_all"] = false;
    RequestOptions options;
    options.skipAuthInterceptor = true;
    options.headers = { { "Content-Type", "application/json" } };
    if (!accessToken.isEmpty())
        options.headers.append({ "Authorization", "Bearer " + accessToken.toUtf8() });
    options.sendTimeout = 10s;
    options.receiveTimeout = 10s;
    if (client) {
        try {
            co_await _client.post(DioClient::url(MicroserviceHost::auth, QStringLiteral("/auth/logout")),
                std::move(body), options);
        } catch (...) {
            // The server may already have forgotten the session.
        }
    }
    co_await TokenStore::clear();
}
