#include "data/chat/chat_auth_headers.h"

#include "base/debug_print.h"
#include "net/dio_client.h"
#include "net/session_terminator.h"
#include "net/token_store.h"
#include "platform/preferences_store.h"

namespace chat_auth_headers {

QCoro::Task<HttpHeaders> build(QUrl target, DioClient* client)
{
    HttpHeaders headers;
    if (!DioClient::isServiceHost(target))
        co_return headers;

    (void)co_await client->ensureValidToken();
    const QString token = (co_await TokenStore::accessToken()).value_or(QString());
    headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8() });

    try {
        const std::shared_ptr<SessionTerminator> session = client->sessionTerminator();
        const std::optional<QString> userId = session ? session->sessionUserId() : std::nullopt;
        if (userId) {
            const std::optional<QString> leaderId
                = PreferencesStore::instance().getString(QStringLiteral("lastLeaderId"));
            if (leaderId && !leaderId->isEmpty() && *leaderId != *userId) {
                headers.append({ QByteArrayLiteral("X-Tarvenix-Effected-Id"), leaderId->toUtf8() });
                headers.append({ QByteArrayLiteral("X-Tarvenix-Effector-Id"), userId->toUtf8() });
            }
        }
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ChatService] Could not add acting-for headers: ") + QString::fromUtf8(e.what()));
    }
    co_return headers;
}

} // namespace chat_auth_headers
