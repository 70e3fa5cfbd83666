#include "auth/auth_service.h"

#include "account_state/account_scope.h"
#include "account_state/auth_state.h"
#include "account_state/scope_context_view_model.h"
#include "account_state/team_context_view_model.h"
#include "auth/account_scope_end.h"
#include "auth/auth_session_terminator.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/promise_after.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/http_error.h"
#include "net/token_store.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QRandomGenerator>

#include <exception>

using namespace std::chrono_literals;

const QString AuthService::userDataKey = QStringLiteral("user_data");
const QString AuthService::userIdKey = QStringLiteral("user_id");
const QString AuthService::resetMarkerKey = QStringLiteral("auth.secure_store_reset_v1");

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString errorText(const std::exception_ptr& error)
{
    return describeException(error);
}

bool isConnectionFailure(const HttpError& error)
{
    switch (error.kind()) {
    case HttpErrorKind::connectionError:
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return true;
    default:
        return false;
    }
}

// Every key this application keeps in the secure store. The one-time reset
// removes these and nothing else of the user's keyring.
const QStringList& ownSecureKeys()
{
    static const QStringList keys = { TokenStore::accessTokenKey, TokenStore::refreshTokenKey,
        TokenStore::expiresAtKey, AuthService::userIdKey };
    return keys;
}

// Awaits every task and rethrows the first failure once all have finished.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks)
{
    std::exception_ptr failure;
    for (QCoro::Task<>& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

AuthService::AuthService(DioClient& client, QObject* parent)
    : QObject(parent)
    , _client(client)
{ }

AuthService::~AuthService() = default;

AuthService& AuthService::instance()
{
    // Lives to the end of the process, like the HTTP client it uses.
    static AuthService* shared = new AuthService(DioClient::instance());
    return *shared;
}

void AuthService::setCurrentUser(std::optional<User> user)
{
    _currentUser = std::move(user);
    Q_EMIT currentUserChanged();
}

void AuthService::setSessionContext(std::optional<SessionContext> context)
{
    _sessionContext = std::move(context);
    Q_EMIT sessionContextChanged();
}

void AuthService::clearSessionContext()
{
    setSessionContext(std::nullopt);
}

void AuthService::setWebAuthenticatorFactory(WebAuthenticatorFactory factory)
{
    _webAuthenticatorFactory = std::move(factory);
}

void AuthService::applyAiConsent(const AiConsentStatus& consent)
{
    if (_sessionContext)
        setSessionContext(_sessionContext->copyWithAiConsent(consent));
}

// --- Storage -----------------------------------------------------------------

QCoro::Task<> AuthService::saveToStorage(User user)
{
    PreferencesStore::instance().setString(userDataKey, QString::fromUtf8(json::dump(user.toJson())));
    co_await SecureStore::instance().write(userIdKey, user.id);
}

void AuthService::clearStorage()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    prefs.remove(userDataKey);
    prefs.remove(TeamContextViewModel::lastLeaderIdKey);
    ScopeContextViewModel::clearForSignOut();
}

QCoro::Task<> AuthService::storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken)
{
    const QString expiry = TokenStore::expiryText(lifetimeSeconds);
    SecureStore& store = SecureStore::instance();
    std::exception_ptr failure;
    try {
        std::vector<QCoro::Task<>> writes;
        writes.push_back(store.write(TokenStore::accessTokenKey, accessToken));
        writes.push_back(store.write(TokenStore::refreshTokenKey, refreshToken));
        writes.push_back(store.write(TokenStore::expiresAtKey, expiry));
        co_await awaitAll(std::move(writes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await FileLogger::log(
            QStringLiteral("[AUTH_DIAG] storeTokenPair KEYCHAIN_ERROR: ") + errorText(failure));
        std::rethrow_exception(failure);
    }
    FileLogger::logFixedText(QStringLiteral("[AUTH_DIAG] storeTokenPair: success expiresIn=")
        + QString::number(lifetimeSeconds) + QStringLiteral("s"));
    if (store.keepsValuesInMemoryOnly())
        sayOnceTokensAreNotRemembered();
}

void AuthService::sayOnceTokensAreNotRemembered()
{
    if (_saidTokensNotRemembered)
        return;
    _saidTokensNotRemembered = true;
    debugPrint(
        QStringLiteral("[AuthService] The system keyring keeps no tokens: this sign-in lasts until the "
                       "application exits"));
    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (!ui || !ui->hasApplicationContext())
        return;
    try {
        ui->showNetworkToast(HttpClientUi::Tone::info,
            QStringLiteral("This computer's keyring did not save your sign-in. You'll need to sign in again "
                           "next time you open the app."));
    } catch (...) { }
}

namespace {

// Reads one secure-store entry with the "[AUTH_DIAG] <name>: present=" line.
QCoro::Task<std::optional<QString>> readLogged(QString key, QString name)
{
    std::optional<QString> value;
    std::exception_ptr failure;
    try {
        value = co_await SecureStore::instance().read(key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await FileLogger::log(
            QStringLiteral("[AUTH_DIAG] ") + name + QStringLiteral(" KEYCHAIN_ERROR: ") + errorText(failure));
        co_return std::nullopt;
    }
    FileLogger::logFixedText(QStringLiteral("[AUTH_DIAG] ") + name + QStringLiteral(": present=")
        + flag(value && !value->isEmpty()));
    co_return value;
}

QCoro::Task<std::optional<QString>> readQuietly(QString key)
{
    try {
        co_return co_await SecureStore::instance().read(key);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<QString>> AuthService::getAccessToken()
{
    return readLogged(TokenStore::accessTokenKey, QStringLiteral("getAccessToken"));
}

QCoro::Task<std::optional<QString>> AuthService::getRefreshToken()
{
    return readLogged(TokenStore::refreshTokenKey, QStringLiteral("getRefreshToken"));
}

QCoro::Task<bool> AuthService::hasValidToken()
{
    std::optional<QString> value;
    std::exception_ptr failure;
    try {
        value = co_await SecureStore::instance().read(TokenStore::accessTokenKey);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await FileLogger::log(
            QStringLiteral("[AUTH_DIAG] _hasValidToken KEYCHAIN_ERROR: ") + errorText(failure));
        co_return false;
    }
    const bool valid = value && !value->isEmpty();
    FileLogger::logFixedText(QStringLiteral("[AUTH_DIAG] _hasValidToken: ") + flag(valid));
    co_return valid;
}

QCoro::Task<> AuthService::clearTokens()
{
    std::exception_ptr failure;
    try {
        SecureStore& store = SecureStore::instance();
        std::vector<QCoro::Task<>> removals;
        removals.push_back(store.remove(TokenStore::accessTokenKey));
        removals.push_back(store.remove(TokenStore::refreshTokenKey));
        removals.push_back(store.remove(TokenStore::expiresAtKey));
        co_await awaitAll(std::move(removals));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await FileLogger::log(
            QStringLiteral("[AUTH_DIAG] clearTokens KEYCHAIN_ERROR: ") + errorText(failure));
    else
        FileLogger::logFixedText(QStringLiteral("[AUTH_DIAG] clearTokens: success"));
}

QCoro::Task<bool> AuthService::isAccessTokenExpired()
{
    std::optional<QString> stored;
    QString error;
    try {
        stored = co_await SecureStore::instance().read(TokenStore::expiresAtKey);
        if (stored) {
            bool ok = false;
            const qint64 expiresAtMs = stored->trimmed().toLongLong(&ok);
            if (!ok)
                throw std::invalid_argument("token_expires_at is not an integer");
            const qint64 now = TokenStore::nowMs();
            const bool expired = now > expiresAtMs - TokenStore::expiryMarginMs;
            FileLogger::logFixedText(QStringLiteral("[AUTH_DIAG] isAccessTokenExpired: ") + flag(expired)
                + QStringLiteral(" (expiresAt=") + QString::number(expiresAtMs) + QStringLiteral(", now=")
                + QString::number(now) + QStringLiteral(")"));
            co_return expired;
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        co_await FileLogger::log(QStringLiteral("[AUTH_DIAG] isAccessTokenExpired KEYCHAIN_ERROR: ") + error);
        debugPrint(QStringLiteral("[AuthService] Error parsing token expiration: ") + error);
        co_return true;
    }
    FileLogger::logFixedText(
        QStringLiteral("[AUTH_DIAG] isAccessTokenExpired: expiresAtStr=NULL, assuming expired"));
    co_return true;
}

QCoro::Task<bool> AuthService::refreshTokens()
{
    return _client.attemptTokenRefresh();
}

// --- Start-up ------------------------------------------------------------------

namespace {
// The preferences whose reset marker beginSecureStoreResetAhead() wrote.
const PreferencesStore* resetBegunAheadIn = nullptr;

// The removals of the reset begun ahead, and the first of their failures.
struct RemovalsAhead {
    const PreferencesStore* in = nullptr;
    QFuture<void> done;
    std::shared_ptr<std::exception_ptr> failure;
};
std::optional<RemovalsAhead> removalsAhead;

// Removes every entry of this application's from the secure store.
QCoro::Task<> removeOwnSecureEntries()
{
    std::vector<QCoro::Task<>> removals;
    for (const QString& key : ownSecureKeys())
        removals.push_back(SecureStore::instance().remove(key));
    co_await awaitAll(std::move(removals));
}
} // namespace

void AuthService::beginSecureStoreResetAhead()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    // Done, or begun by an earlier start: resetSecureStoreOnce() decides.
    if (prefs.getBool(resetMarkerKey).has_value() || !prefs.isReliable())
        return;
    prefs.setBool(resetMarkerKey, false);
    resetBegunAheadIn = &prefs;
}

void AuthService::beginSecureStoreRemovalsAhead()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    // Only while the marker says "under way", on the disk: removals whose
    // marker was lost would sign the user out at every start.
    if (resetBegunAheadIn != &prefs || removalsAhead || !prefs.isReliable()
        || prefs.getBool(resetMarkerKey) != std::optional<bool>(false))
        return;
    auto promise = std::make_shared<QPromise<void>>();
    removalsAhead = RemovalsAhead { &prefs, promise->future(), std::make_shared<std::exception_ptr>() };
    promise->start();
    runDetached(finishPromiseAfter(removeOwnSecureEntries(), promise, removalsAhead->failure));
}

QCoro::Task<bool> AuthService::resetSecureStoreOnce()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    const std::optional<RemovalsAhead> ahead = std::exchange(removalsAhead, std::nullopt);
    // The marker is false while the reset is under way and true once it is
    // done: a start that finds it false (the last one stopped in between)
    // runs the reset again.
    if (prefs.getBool(resetMarkerKey).value_or(false))
        co_return false;
    // Without a readable, writable store the missing marker says nothing, and
    // a marker that cannot be kept would sign the user out at every start.
    if (!prefs.isReliable()) {
        debugPrint(QStringLiteral(
            "[AuthService] One-time keychain reset skipped: the preferences cannot be read or written"));
        co_return false;
    }
    // Written by beginSecureStoreResetAhead(), the marker is only waited for.
    if (resetBegunAheadIn != &prefs || prefs.getBool(resetMarkerKey) != std::optional<bool>(false))
        prefs.setBool(resetMarkerKey, false);
    resetBegunAheadIn = nullptr;
    if (!prefs.isReliable()) {
        debugPrint(
            QStringLiteral("[AuthService] One-time keychain reset skipped: its marker cannot be written"));
        co_return false;
    }
    debugPrint(
        QStringLiteral("[AuthService] One-time keychain reset: removing this app's stored credentials"));
    FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] One-time keychain reset starting"));
    std::exception_ptr failure;
    if (ahead && ahead->in == &prefs) {
        co_await ahead->done;
        failure = *ahead->failure;
    } else {
        try {
            co_await removeOwnSecureEntries();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Only now does the marker say the reset is done. A keyring that refuses
    // the removal is not asked again at every start.
    prefs.setBool(resetMarkerKey, true);
    if (failure) {
        debugPrint(QStringLiteral("[AuthService] Keychain migration failed: ") + errorText(failure));
        co_await FileLogger::log(
            QStringLiteral("[AUTH_INIT] Keychain migration FAILED: ") + errorText(failure));
        co_return false;
    }
    debugPrint(QStringLiteral("[AuthService] Keychain migration complete — will require re-login"));
    FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Keychain migration complete"));
    co_return true;
}

void AuthService::validateOrClearDelegationContext()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    try {
        const QString leaderId = prefs.getString(TeamContextViewModel::lastLeaderIdKey).value_or(QString());
        if (leaderId.isEmpty())
            return;
        if (_sessionContext && _sessionContext->membershipFor(leaderId))
            return;
        prefs.remove(TeamContextViewModel::lastLeaderIdKey);
        debugPrint(QStringLiteral("[AuthService] Cleared stale delegation leader at boot: ") + leaderId);
    } catch (...) {
        try {
            prefs.remove(TeamContextViewModel::lastLeaderIdKey);
        } catch (...) { }
    }
}

QCoro::Task<> AuthService::initialize()
{
    if (_initialized)
        co_return;
    QPointer<AuthService> self(this);
    debugPrint(QStringLiteral("[AuthService] Initializing..."));
    FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Starting initialization"));
    _client.setSessionTerminator(std::make_shared<AuthSessionTerminator>(*this));

    const bool storeEmptied = co_await resetSecureStoreOnce();
    if (!self)
        co_return;

    const std::optional<QString> stored = PreferencesStore::instance().getString(userDataKey);
    if (!stored) {
        FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] No stored user data, trying auto-login"));
        // A store the reset has just emptied holds no token to sign in with:
        // the keyring is not asked for one.
        if (!storeEmptied)
            co_await tryAutoLogin();
        if (!self)
            co_return;
    } else {
        FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Found stored user data"));
        QString initError;
        try {
            const std::optional<Json> parsed = json::parse(*stored);
            if (!parsed)
                throw std::runtime_error("the stored user is not JSON");
            const User user = User::fromJson(*parsed);
            setCurrentUser(user);
            co_await SecureStore::instance().write(userIdKey, user.id);
            if (!self)
                co_return;

            if (co_await isAccessTokenExpired()) {
                debugPrint(QStringLiteral("[AuthService] Token expired on startup, refreshing..."));
                FileLogger::logFixedText(
                    QStringLiteral("[AUTH_INIT] Token expired on startup, attempting refresh"));
                const bool refreshed = co_await refreshTokens();
                if (!self)
                    co_return;
                if (refreshed) {
                    FileLogger::logFixedText(
                        QStringLiteral("[AUTH_INIT] Token refresh succeeded on startup"));
                } else {
                    debugPrint(QStringLiteral("[AuthService] Token refresh failed on startup"));
                    FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Token refresh FAILED on startup"));
                }
            } else {
                FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Token not expired, skipping refresh"));
            }
            if (!self)
                co_return;

            const std::optional<SessionContext> context = co_await fetchSessionContextWithRetry();
            if (!self)
                co_return;
            if (!context && co_await hasValidToken()) {
                FileLogger::logFixedText(QStringLiteral(
                    "[AUTH_INIT] Session context fetch failed but token valid — network error on startup"));
            }
            if (!self)
                co_return;
            if (context)
                validateOrClearDelegationContext();
        } catch (const std::exception& e) {
            initError = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        if (!initError.isEmpty()) {
            debugPrint(QStringLiteral("[AuthService] Init error: ") + initError);
            co_await FileLogger::log(QStringLiteral("[AUTH_INIT] Init error: ") + initError
                + QStringLiteral(" — clearing storage"));
            if (!self)
                co_return;
            clearStorage();
        }
    }

    _initialized = true;
    const bool authenticated = _currentUser.has_value();
    debugPrint(QStringLiteral("[AuthService] Initialized - authenticated: ") + flag(authenticated));
    FileLogger::logFixedText(QStringLiteral("[AUTH_INIT] Complete — authenticated=") + flag(authenticated));
}

QCoro::Task<bool> AuthService::tryAutoLogin()
{
    QPointer<AuthService> self(this);
    const std::optional<QString> token = co_await readQuietly(TokenStore::accessTokenKey);
    if (!self || !token || token->isEmpty())
        co_return false;

    QString failure;
    try {
        std::optional<User> user = co_await fetchUserProfile();
        if (!self)
            co_return false;
        if (!user)
            co_return false;
        setCurrentUser(*user);
        co_await saveToStorage(*user);
        if (!self)
            co_return false;
        PreferencesStore::instance().remove(TeamContextViewModel::lastLeaderIdKey);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        co_return true;
    debugPrint(QStringLiteral("[AuthService] Auto-login failed: ") + failure);
    if (self)
        co_await clearTokens();
    co_return false;
}

QCoro::Task<std::optional<User>> AuthService::fetchUserProfile()
{
    const HttpResponse response = co_await _client.get(QStringLiteral("/user/profile"));
    if (response.statusCode() != 200 || !response.hasObjectBody())
        co_return std::nullopt;
    const Json& body = response.body();
    const json::Reader reader(body);
    if (reader.has("user"))
        co_return User::fromJson(*reader.raw("user"));
    co_return User::fromJson(body);
}

QCoro::Task<std::optional<SessionContext>> AuthService::fetchSessionContext()
{
    return fetchSessionContextWithRetry(1);
}

QCoro::Task<std::optional<SessionContext>> AuthService::fetchSessionContextWithRetry(int maxRetries)
{
    QPointer<AuthService> self(this);
    // An answer that arrives once a sign-out began or the account scope
    // ended belongs to the previous session and is dropped.
    const quint64 scope = AccountScope::currentGeneration();
    const quint64 signOuts = _signOuts;
    const std::optional<QString> token = co_await readQuietly(TokenStore::accessTokenKey);
    if (!self || !token || token->isEmpty())
        co_return std::nullopt;

    for (int attempt = 1; attempt <= maxRetries; ++attempt) {
        bool refused = false;
        try {
            RequestOptions options;
            options.sendTimeout = 10s;
            options.receiveTimeout = 10s;
            const HttpResponse response = co_await _client.get(QStringLiteral("/auth/me"), options);
            if (!self || !AccountScope::isCurrent(scope) || _signOuts != signOuts)
                co_return std::nullopt;
            const Json& body = response.body();
            if (response.statusCode() == 200 && response.hasObjectBody()) {
                const json::Reader reader(body);
                const Json* data = reader.raw("data");
                if (reader.string("status") == QLatin1String("success") && data) {
                    SessionContext context = SessionContext::fromJson(*data);
                    setSessionContext(context);
                    co_return context;
                }
            }
        } catch (const HttpError& e) {
            const std::optional<int> status = e.status();
            refused = status && (*status == 401 || *status == 403) && !isConnectionFailure(e);
        } catch (const json::TypeError& e) {
            debugPrint(
                QStringLiteral("[AuthService] Unreadable session context: ") + QString::fromUtf8(e.what()));
        } catch (const std::exception&) { }
        if (!self)
            co_return std::nullopt;
        if (refused) {
            clearStorage();
            co_return std::nullopt;
        }
        if (attempt < maxRetries) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(300 * attempt));
            if (!self)
                co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

// --- Sign-out ------------------------------------------------------------------

QCoro::Task<> AuthService::signOut(QString reason)
{
    ++_signOuts;
    QPointer<AuthService> self(this);
    debugPrint(QStringLiteral("[AuthService] Signing out..."));
    co_await FileLogger::log(
        QStringLiteral("[SIGNOUT] reason=") + reason + QStringLiteral(" logoutAll=false"));

    const QString refreshToken = (co_await getRefreshToken()).value_or(QString());
    const QString accessToken = (co_await getAccessToken()).value_or(QString());
    if (!self)
        co_return;

    setCurrentUser(std::nullopt);
    setSessionContext(std::nullopt);
    authState().setAuthenticated(false);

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
    try {
        co_await _client.post(DioClient::url(MicroserviceHost::auth, QStringLiteral("/auth/logout")),
            std::move(body), std::move(options));
    } catch (...) {
        // The server may already have forgotten the session.
    }
    if (!self)
        co_return;

    try {
        clearStorage();
    } catch (...) { }
    co_await clearTokens();
    // Everything kept for the account and its team ends with its scope.
    co_await endAccountScope(ScopeEnd::signOut);
}
