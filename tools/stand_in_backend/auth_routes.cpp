// Sign-in, tokens, password and account routes (authentication host), the
// web sign-in pages, and the session context (general API host).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QUrl>

namespace {

using Host = StandInBackend::Host;

QString text(const Json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
}

Json tokenAnswer(const StandInAccount& account, const StandInAccounts::TokenPair& tokens)
{
    return Json { { "user", account.userJson() }, { "access_token", json::toStd(tokens.accessToken) },
        { "refresh_token", json::toStd(tokens.refreshToken) }, { "expires_in", tokens.expiresIn },
        { "token_type", "Bearer" } };
}

StandInReply brandMismatch(const StandInAccount& account)
{
    return StandInReply::json(403,
        Json { { "status", "error" }, { "error", "brand_mismatch" },
            { "message", "Your account is registered on a different app." },
            { "registrationBrand", json::toStd(account.registrationBrand) } });
}

bool wrongBrand(const StandInAccount& account, const QString& brand)
{
    return !account.registrationBrand.isEmpty() && !brand.isEmpty() && brand != account.registrationBrand;
}

// The web sign-in returns only to an application's own callback scheme
// ("<brand>-auth://"), never to a web address.
bool isAppCallback(const QString& address)
{
    const QUrl url(address);
    return url.isValid() && url.scheme().endsWith(QLatin1String("-auth")) && url.host().isEmpty();
}

QString withQuery(const QString& address, const QList<QPair<QString, QString>>& items)
{
    QUrl url(address);
    QUrlQuery query(url);
    for (const auto& [key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

StandInReply signInPage(StandInBackend& backend, const StandInRequest& request)
{
    const QString provider = request.params.value(QStringLiteral("provider"));
    const QString state = request.queryValue(QStringLiteral("state"));
    const QString brand = request.queryValue(QStringLiteral("brand"));
    const QString success = request.queryValue(QStringLiteral("successPath"));
    if (!isAppCallback(success))
        return StandInReply::error(
            400, QStringLiteral("invalid_return"), QStringLiteral("successPath must be an app callback"));
    auto link = [&](const QString& account) -> QString {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("account"), account);
        query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
        query.addQueryItem(QStringLiteral("brand"), QString::fromLatin1(QUrl::toPercentEncoding(brand)));
        query.addQueryItem(
            QStringLiteral("successPath"), QString::fromLatin1(QUrl::toPercentEncoding(success)));
        return QStringLiteral("/oauth/") + QString::fromLatin1(QUrl::toPercentEncoding(provider))
            + QStringLiteral("/complete?") + query.toString(QUrl::FullyEncoded);
    };
    QString items;
    for (const StandInAccount& account : backend.accounts().all()) {
        items += QStringLiteral("<li><a href=\"") + escaped(link(account.id)) + QStringLiteral("\">")
            + escaped(account.name + QStringLiteral(" — ") + account.email) + QStringLiteral("</a></li>");
    }
    items += QStringLiteral("<li><a href=\"") + escaped(link(QStringLiteral("temporary")))
        + QStringLiteral("\">A new account without an e-mail address</a></li>");
    return StandInReply::html(200,
        QStringLiteral("<!doctype html><html><head><title>Stand-in sign-in</title></head>"
                       "<body><h1>Sign in with ")
            + escaped(provider) + QStringLiteral("</h1><ul>") + items
            + QStringLiteral("</ul></body></html>"));
}

StandInReply completeSignIn(StandInBackend& backend, const StandInRequest& request)
{
    const QString success = request.queryValue(QStringLiteral("successPath"));
    if (!isAppCallback(success))
        return StandInReply::error(
            400, QStringLiteral("invalid_return"), QStringLiteral("successPath must be an app callback"));
    const QString state = request.queryValue(QStringLiteral("state"));
    const QString accountId = request.queryValue(QStringLiteral("account"));
    if (accountId == QLatin1String("temporary")) {
        return StandInReply::redirect(withQuery(success,
            { { QStringLiteral("isTemporary"), QStringLiteral("true") },
                { QStringLiteral("state"), state } }));
    }
    StandInAccount* account = backend.accounts().byId(accountId);
    if (!account) {
        return StandInReply::redirect(withQuery(success,
            { { QStringLiteral("error"), QStringLiteral("account_not_found") },
                { QStringLiteral("state"), state } }));
    }
    const StandInAccounts::TokenPair tokens
        = backend.accounts().issue(account->id, request.queryValue(QStringLiteral("brand")));
    return StandInReply::redirect(withQuery(success,
        { { QStringLiteral("access_token"), tokens.accessToken },
            { QStringLiteral("refresh_token"), tokens.refreshToken }, { QStringLiteral("state"), state } }));
}

} // namespace

void registerAuthRoutes(StandInBackend& backend)
{
    StandInRouter& auth = backend.router(Host::auth);
    StandInAccounts& accounts = backend.accounts();

    auth.on("POST", QStringLiteral("/auth/login"), [&accounts](const StandInRequest& request) {
        const Json body = request.json();
        StandInAccount* account = accounts.byEmail(text(body, "email"));
        if (!account || account->password != text(body, "password"))
            return StandInReply::error(
                401, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid email or password"));
        const QString brand = QString::fromUtf8(request.header("X-Brand"));
        if (wrongBrand(*account, brand))
            return brandMismatch(*account);
        return StandInReply::json(200, tokenAnswer(*account, accounts.issue(account->id, brand)));
    });

    auth.on("POST", QStringLiteral("/auth/refresh"), [&accounts](const StandInRequest& request) {
        const std::optional<StandInAccounts::TokenPair> tokens
            = accounts.refresh(text(request.json(), "refresh_token"));
        if (!tokens)
            return StandInReply::error(
                401, QStringLiteral("invalid_refresh_token"), QStringLiteral("Refresh token is invalid"));
        return StandInReply::json(200,
            Json { { "access_token", json::toStd(tokens->accessToken) },
                { "refresh_token", json::toStd(tokens->refreshToken) },
                { "expires_in", tokens->expiresIn } });
    });

    auth.on("POST", QStringLiteral("/auth/logout"), [&accounts](const StandInRequest& request) {
        accounts.revoke(text(request.json(), "refresh_token"), request.bearerToken());
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    auth.on(
        "POST", QStringLiteral("/auth/reset-password/request"), [&backend](const StandInRequest& request) {
            const QString email = text(request.json(), "email");
            if (backend.accounts().byEmail(email))
                backend.print(QStringLiteral("[stand-in] Password reset code for ") + email
                    + QStringLiteral(": ") + backend.accounts().makeCode(QStringLiteral("reset"), email));
            // The same answer whether or not the address is known.
            return StandInReply::json(200,
                Json { { "status", "success" }, { "message", "If the account exists, a code was sent." } });
        });

    auth.on(
        "POST", QStringLiteral("/auth/reset-password/verify"), [&accounts](const StandInRequest& request) {
            const Json body = request.json();
            const QString email = text(body, "email");
            StandInAccount* account = accounts.byEmail(email);
            const QString newPassword = text(body, "newPassword");
            if (!account || newPassword.isEmpty()
                || !accounts.takeCode(QStringLiteral("reset"), email, text(body, "token")))
                return StandInReply::error(
                    400, QStringLiteral("invalid_code"), QStringLiteral("The code is not valid"));
            account->password = newPassword;
            return StandInReply::json(
                200, Json { { "status", "success" }, { "message", "Password updated" } });
        });

    auth.on("POST", QStringLiteral("/auth/update-password"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        if (caller.account->password != text(body, "currentPassword"))
            return StandInReply::error(
                400, QStringLiteral("wrong_password"), QStringLiteral("The current password is wrong"));
        const QString newPassword = text(body, "newPassword");
        if (newPassword.isEmpty())
            return StandInReply::error(
                400, QStringLiteral("invalid_password"), QStringLiteral("The new password is empty"));
        caller.account->password = newPassword;
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    auth.on(
        "POST", QStringLiteral("/auth/delete-account/request"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            backend.print(QStringLiteral("[stand-in] Account deletion code for ") + caller.account->email
                + QStringLiteral(": ")
                + backend.accounts().makeCode(QStringLiteral("delete"), caller.account->email));
            return StandInReply::json(200, Json { { "status", "success" } });
        });

    auth.on(
        "POST", QStringLiteral("/auth/delete-account/confirm"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (!backend.accounts().takeCode(
                    QStringLiteral("delete"), caller.account->email, text(request.json(), "token")))
                return StandInReply::error(
                    400, QStringLiteral("invalid_code"), QStringLiteral("The code is not valid"));
            backend.accounts().remove(caller.account->id);
            return StandInReply::json(200, Json { { "status", "success" } });
        });

    auth.on("POST", QStringLiteral("/oauth/apple/revoke"), [](const StandInRequest&) {
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    auth.on("GET", QStringLiteral("/oauth/:provider"),
        [&backend](const StandInRequest& request) { return signInPage(backend, request); });
    auth.on("GET", QStringLiteral("/oauth/:provider/complete"),
        [&backend](const StandInRequest& request) { return completeSignIn(backend, request); });

    auth.on("POST", QStringLiteral("/oauth/verify-email"), [&backend](const StandInRequest& request) {
        const Json body = request.json();
        const QString email = text(body, "email");
        const QString stateKey = text(body, "stateKey");
        if (email.isEmpty() || stateKey.isEmpty())
            return StandInReply::error(
                400, QStringLiteral("invalid_request"), QStringLiteral("E-mail and state key are required"));
        const QString verificationKey = QStringLiteral("vk-") + stateKey;
        backend.print(QStringLiteral("[stand-in] Verification code for ") + email + QStringLiteral(": ")
            + backend.accounts().makeCode(QStringLiteral("verify"), verificationKey));
        backend.accounts().pendingEmails.insert(verificationKey, email);
        return StandInReply::json(200,
            Json { { "verificationKey", json::toStd(verificationKey) },
                { "message", "We sent a code to your e-mail address." }, { "email", json::toStd(email) } });
    });

    auth.on("POST", QStringLiteral("/oauth/verify-otp"), [&accounts](const StandInRequest& request) {
        const Json body = request.json();
        const QString verificationKey = text(body, "verificationKey");
        if (!accounts.takeCode(QStringLiteral("verify"), verificationKey, text(body, "otp")))
            return StandInReply::error(
                400, QStringLiteral("invalid_code"), QStringLiteral("The code is not valid"));
        StandInAccount account;
        account.id = QStringLiteral("user-") + verificationKey.mid(3, 12);
        account.email = accounts.pendingEmails.take(verificationKey);
        account.name = QStringLiteral("New Leader");
        account.password = accounts.password();
        account.sessionContext = Json { { "userId", json::toStd(account.id) }, { "hasOwnWorkspace", true },
            { "ownWorkspace", { { "onboardingComplete", false }, { "onboardingStep", "persona" } } },
            { "supporterOf", Json::array() }, { "isDemoAccount", false } };
        const StandInAccount& added = accounts.add(account);
        return StandInReply::json(200, tokenAnswer(added, accounts.issue(added.id, QString())));
    });

    backend.router(Host::api).on(
        "GET", QStringLiteral("/auth/me"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", caller.account->sessionContext } });
        });
}
