#include "auth/web_sign_in_callback.h"

#include "auth/auth_exceptions.h"

#include <QUrlQuery>

WebSignInCallback WebSignInCallback::evaluate(
    const QUrl& callback, const QString& provider, const QString& sentState)
{
    const QUrlQuery query(callback);
    auto value
        = [&query](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    WebSignInCallback out;
    const QString error = value("error");
    if (error == QLatin1String("account_not_found")) {
        out.kind = Kind::accountNotProvisioned;
        const QString description = value("error_description");
        out.description
            = description.isEmpty() ? AccountNotProvisionedException::defaultDescription : description;
        return out;
    }
    if (provider == QLatin1String("twitter") && error == QLatin1String("access_denied")) {
        out.kind = Kind::userCancelled;
        return out;
    }
    // Everything below signs someone in, so it must answer the request this
    // client made: a missing or different state is refused.
    if (!query.hasQueryItem(QStringLiteral("state")) || sentState.isEmpty() || value("state") != sentState) {
        out.kind = Kind::refused;
        return out;
    }
    if (value("isTemporary") == QLatin1String("true")) {
        out.kind = Kind::temporaryAccount;
        out.state = value("state");
        return out;
    }
    out.accessToken = value("access_token");
    if (out.accessToken.isEmpty()) {
        out.kind = Kind::noAccessToken;
        return out;
    }
    out.kind = Kind::tokens;
    out.refreshToken = value("refresh_token");
    return out;
}
