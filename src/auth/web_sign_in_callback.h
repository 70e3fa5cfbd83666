#pragma once

#include <QString>
#include <QUrl>

// What the address the web sign-in flow returned to asks for. The callback
// is trusted only when its "state" equals the state this client sent;
// everything that would store something requires it.
struct WebSignInCallback {
    enum class Kind {
        accountNotProvisioned, // "error" = "account_not_found"
        userCancelled, // X answered "access_denied"
        temporaryAccount, // "isTemporary" = "true": an e-mail address is still needed
        refused, // no state, or not the state that was sent
        noAccessToken,
        tokens,
    };

    Kind kind = Kind::refused;
    QString description; // accountNotProvisioned: "error_description" or the default text
    QString state; // temporaryAccount: the state key
    QString accessToken; // tokens
    QString refreshToken; // tokens; may be empty

    static WebSignInCallback evaluate(
        const QUrl& callback, const QString& provider, const QString& sentState);
};
