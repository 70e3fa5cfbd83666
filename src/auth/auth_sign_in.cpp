// The sign-in and account operations of AuthService.

#include "account_state/team_context_view_model.h"
#include "auth/auth_exceptions.h"
#include "auth/auth_service.h"
#include "auth/web_sign_in_callback.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "config/brand_config.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/token_store.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QPointer>
#include <QUrl>

#include <exception>

namespace {

const QString origin = QStringLiteral("mobile");

QString authUrl(const QString& path)
{
    return DioClient::url(MicroserviceHost::auth, path);
}

RequestOptions jsonOptions()
{
    RequestOptions options;
    options.headers = { { "Content-Type", "application/json" } };
    return options;
}

// The calls of a signed-out user: they need no token, so a token left over
// from an expired session is neither refreshed first nor sent along.
RequestOptions signedOutOptions()
{
    RequestOptions options = jsonOptions();
    options.skipAuthInterceptor = true;
    return options;
}

std::runtime_error serviceGone()
{
    return std::runtime_error("The authentication service was shut down");
}

// The token part of a sign-in answer, read before anything is stored so that
// an unreadable answer stores nothing.
struct TokenAnswer {
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    qint64 expiresIn = AuthService::defaultTokenLifetimeSeconds;

    static TokenAnswer read(const Json& body)
    {
        const json::Reader reader(body);
        TokenAnswer answer;
        answer.accessToken = reader.optString("access_token");
        answer.refreshToken = reader.optString("refresh_token");
        answer.expiresIn = TokenStore::readLifetime(body, AuthService::defaultTokenLifetimeSeconds);
        return answer;
    }
};

} // namespace

QString AuthService::makeState()
{
    return WebAuthenticator::makeState();
}

QCoro::Task<User> AuthService::signInWithEmail(
    QString email, QString password, std::shared_ptr<RequestCanceller> canceller)
{
    QPointer<AuthService> self(this);
    std::exception_ptr failure;
    try {
        RequestOptions options = signedOutOptions();
        options.headers.append({ "X-Brand", BrandConfig::brandKey().toUtf8() });
        options.canceller = std::move(canceller);
        Json body = Json::object();
        body["email"] = json::toStd(email);
        body["password"] = json::toStd(password);
        body["origin"] = json::toStd(origin);
        const HttpResponse response = co_await _client.post(
            authUrl(QStringLiteral("/auth/login")), std::move(body), std::move(options));
        if (!self)
            throw serviceGone();
        const json::Reader reader(response.jsonObject());
        const User user = User::fromJson(reader.object("user"));
        const TokenAnswer tokens = TokenAnswer::read(response.jsonObject());

        setCurrentUser(user);
        co_await saveToStorage(user);
        if (!self)
            throw serviceGone();
        // A new sign-in never acts for a leader left over from before.
        PreferencesStore::instance().remove(TeamContextViewModel::lastLeaderIdKey);
        if (tokens.accessToken && tokens.refreshToken)
            co_await storeTokenPair(*tokens.accessToken, tokens.expiresIn, *tokens.refreshToken);
        else if (tokens.accessToken)
            co_await SecureStore::instance().write(TokenStore::accessTokenKey, *tokens.accessToken);
        co_return user;
    } catch (...) {
        failure = std::current_exception();
    }
    debugPrint(QStringLiteral("Email sign in error: ") + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<bool> AuthService::signInWithProvider(QString provider)
{
    QPointer<AuthService> self(this);
    const QString state = makeState();
    const QString scheme = BrandConfig::callbackUrlScheme();
    const QString returnAddress
        = QString::fromLatin1(QUrl::toPercentEncoding(scheme + QStringLiteral("://")));
    const QString address = authUrl(QStringLiteral("/oauth/") + url_utils::pathSegment(provider))
        + QStringLiteral("?origin=mobile&state=") + state + QStringLiteral("&brand=")
        + QString::fromLatin1(QUrl::toPercentEncoding(BrandConfig::brandKey()))
        + QStringLiteral("&successPath=") + returnAddress + QStringLiteral("&failPath=") + returnAddress;

    QString failure;
    try {
        if (!_webAuthenticatorFactory)
            throw std::runtime_error("no web sign-in window is available");
        std::unique_ptr<WebAuthenticator> window = _webAuthenticatorFactory();
        if (!window)
            throw std::runtime_error("the web sign-in window could not be created");
        const QUrl callback = co_await window->authenticate(QUrl(address), scheme, webSignInTimeout);
        window.reset();
        if (!self)
            co_return false;

        const WebSignInCallback answer = WebSignInCallback::evaluate(callback, provider, state);
        switch (answer.kind) {
        case WebSignInCallback::Kind::accountNotProvisioned:
            throw AccountNotProvisionedException(answer.description);
        case WebSignInCallback::Kind::userCancelled:
            throw UserCanceledSignInException();
        case WebSignInCallback::Kind::temporaryAccount:
            // The server made an account without an e-mail address; the
            // e-mail collection page goes on with this state key.
            _pendingSignInState = answer.state;
            co_return true;
        case WebSignInCallback::Kind::refused:
            debugPrint(QStringLiteral("[AuthService] ") + provider
                + QStringLiteral(" sign in refused: the callback does not answer this sign-in"));
            co_return false;
        case WebSignInCallback::Kind::noAccessToken:
            co_return false;
        case WebSignInCallback::Kind::tokens:
            break;
        }
        if (!answer.refreshToken.isEmpty())
            co_await storeTokenPair(answer.accessToken, defaultTokenLifetimeSeconds, answer.refreshToken);
        else
            co_await SecureStore::instance().write(TokenStore::accessTokenKey, answer.accessToken);
        if (!self)
            co_return false;
        co_return co_await tryAutoLogin();
    } catch (const AccountNotProvisionedException&) {
        throw;
    } catch (const UserCanceledSignInException&) {
        throw;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[AuthService] ") + provider + QStringLiteral(" sign in error: ") + failure);
    co_return false;
}

QCoro::Task<AuthOutcome> AuthService::initiateEmailVerification(QString email, QString stateKey)
{
    QString failure;
    try {
        Json body = Json::object();
        body["stateKey"] = json::toStd(stateKey);
        body["email"] = json::toStd(email);
        body["origin"] = json::toStd(origin);
        const HttpResponse response = co_await _client.post(
            authUrl(QStringLiteral("/oauth/verify-email")), std::move(body), signedOutOptions());
        if (response.statusCode() != 200 || response.body().is_null()) {
            AuthOutcome outcome;
            outcome.statusCode = response.statusCode();
            co_return outcome;
        }
        Json data = Json::object();
        const Json& answer = response.body();
        if (answer.is_object()) {
            for (const char* key : { "verificationKey", "message" }) {
                if (auto it = answer.find(key); it != answer.end())
                    data[key] = *it;
            }
        }
        co_return AuthOutcome::succeeded(std::move(data));
    } catch (const HttpError& e) {
        debugPrint(QStringLiteral("[AuthService] Email verification error: ") + QString::fromUtf8(e.what()));
        co_return AuthOutcome::fromDioException(e);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[AuthService] Email verification error: ") + failure);
    AuthOutcome outcome;
    outcome.isNetworkFailure = true;
    co_return outcome;
}

QCoro::Task<bool> AuthService::verifyOTPAndCreateAccount(
    QString otp, QString stateKey, QString verificationKey)
{
    QPointer<AuthService> self(this);
    QString failure;
    try {
        Json body = Json::object();
        body["otp"] = json::toStd(otp);
        body["verificationKey"] = json::toStd(verificationKey);
        body["stateKey"] = json::toStd(stateKey);
        body["origin"] = json::toStd(origin);
        const HttpResponse response = co_await _client.post(
            authUrl(QStringLiteral("/oauth/verify-otp")), std::move(body), signedOutOptions());
        if (!self)
            co_return false;
        if (response.statusCode() != 200 || !response.hasObjectBody())
            co_return false;
        const json::Reader reader(response.body());
        const TokenAnswer tokens = TokenAnswer::read(response.body());
        if (!tokens.accessToken)
            co_return false;

        _pendingSignInState.reset();
        if (tokens.refreshToken)
            co_await storeTokenPair(*tokens.accessToken, tokens.expiresIn, *tokens.refreshToken);
        else
            co_await SecureStore::instance().write(TokenStore::accessTokenKey, *tokens.accessToken);
        if (!self)
            co_return false;

        const Json* user = reader.raw("user");
        if (user && user->is_object() && user->contains("email")) {
            QString userFailure;
            try {
                const User signedIn = User::fromJson(*user);
                setCurrentUser(signedIn);
                co_await saveToStorage(signedIn);
            } catch (const std::exception& e) {
                userFailure = QString::fromUtf8(e.what());
            }
            if (!userFailure.isEmpty())
                debugPrint(QStringLiteral("[AuthService] minimal user payload; hydrating via session: ")
                    + userFailure);
        }
        co_return true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[AuthService] OTP verification error: ") + failure);
    co_return false;
}

QCoro::Task<AuthOutcome> AuthService::postForOutcome(QString path, Json body, QString errorPrefix)
{
    QString failure;
    try {
        const HttpResponse response
            = co_await _client.post(authUrl(path), std::move(body), signedOutOptions());
        co_return AuthOutcome::succeeded(response.hasObjectBody() ? response.body() : Json::object());
    } catch (const HttpError& e) {
        debugPrint(errorPrefix + QString::fromUtf8(e.what()));
        co_return AuthOutcome::fromDioException(e);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(errorPrefix + failure);
    AuthOutcome outcome;
    outcome.isNetworkFailure = true;
    co_return outcome;
}

QCoro::Task<AuthOutcome> AuthService::requestPasswordReset(QString email)
{
    Json body = Json::object();
    body["email"] = json::toStd(email);
    return postForOutcome(QStringLiteral("/auth/reset-password/request"), std::move(body),
        QStringLiteral("Password reset request error: "));
}

QCoro::Task<AuthOutcome> AuthService::resetPassword(QString email, QString newPassword, QString resetToken)
{
    Json body = Json::object();
    body["email"] = json::toStd(email);
    body["token"] = json::toStd(resetToken);
    body["newPassword"] = json::toStd(newPassword);
    return postForOutcome(QStringLiteral("/auth/reset-password/verify"), std::move(body),
        QStringLiteral("Password reset verification error: "));
}

QCoro::Task<bool> AuthService::changePassword(QString currentPassword, QString newPassword)
{
    QString failure;
    try {
        const QString token = (co_await getAccessToken()).value_or(QString());
        RequestOptions options = jsonOptions();
        options.headers.append({ "Authorization", "Bearer " + token.toUtf8() });
        Json body = Json::object();
        body["currentPassword"] = json::toStd(currentPassword);
        body["newPassword"] = json::toStd(newPassword);
        co_await _client.post(
            authUrl(QStringLiteral("/auth/update-password")), std::move(body), std::move(options));
        co_return true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[AuthService] Failed to change password: ") + failure);
    co_return false;
}

QCoro::Task<> AuthService::requestAccountDeletion()
{
    std::exception_ptr failure;
    try {
        co_await _client.post(authUrl(QStringLiteral("/auth/delete-account/request")));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    debugPrint(QStringLiteral("[AuthService] Request account deletion error: ") + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<> AuthService::confirmAccountDeletion(QString code)
{
    std::exception_ptr failure;
    try {
        Json body = Json::object();
        body["token"] = json::toStd(code);
        co_await _client.post(
            authUrl(QStringLiteral("/auth/delete-account/confirm")), std::move(body), jsonOptions());
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    debugPrint(QStringLiteral("[AuthService] Confirm account deletion error: ") + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<> AuthService::revokeAppleToken()
{
    try {
        co_await _client.post(authUrl(QStringLiteral("/oauth/apple/revoke")));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[AuthService] Apple token revocation (non-fatal): ")
            + QString::fromUtf8(e.what()));
    }
}
