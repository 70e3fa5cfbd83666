#include "net/token_refresh.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/request_log.h"
#include "net/session_terminator.h"
#include "net/token_store.h"
#include "platform/secure_store.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <exception>

using namespace std::chrono_literals;

namespace {

// 401s on these paths are the sign-in pages' own business.
constexpr std::array kUnguardedPaths
    = { "/auth/login", "/auth/signup", "/auth/reset-password", "/auth/change-password",
          "/auth/update-password", "/auth/refresh", "/auth/logout", "/push-notification/device" };

constexpr std::array kPermissionWords
    = { "permission", "access denied", "forbidden", "not allowed", "insufficient", "role", "privilege" };
constexpr std::array kTokenWords
    = { "token", "expired", "invalid", "unauthorized", "authentication", "session", "login", "jwt" };

template<size_t N> bool containsAny(const QString& text, const std::array<const char*, N>& words)
{
    for (const char* w : words) {
        if (text.contains(QLatin1String(w)))
            return true;
    }
    return false;
}

std::optional<QString> refreshBodyTextOf(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    return json::printed(*it);
}

// Whether a 401 body speaks of a permission rather than of the token.
bool isPermissionRelated(const HttpError& error)
{
    if (!error.response() || error.response()->rawBody().isEmpty()) {
        debugPrint(QStringLiteral("[DioClient] _shouldLogoutOn401: null response data → logout"));
        return false;
    }
    const Json& body = error.body();
    QStringList parts;
    if (body.is_object()) {
        for (const char* key : { "message", "error", "code" }) {
            if (auto t = refreshBodyTextOf(body, key))
                parts << t->toLower();
        }
    } else if (body.is_string()) {
        parts << json::toQString(body.get<std::string>()).toLower();
    }
    const QString text = parts.join(QLatin1Char(' '));
    if (containsAny(text, kPermissionWords)) {
        debugPrint(QStringLiteral("[DioClient] _shouldLogoutOn401: permission-related → skip logout (text: ")
            + text + QStringLiteral(")"));
        return true;
    }
    if (containsAny(text, kTokenWords))
        debugPrint(QStringLiteral("[DioClient] _shouldLogoutOn401: token-related → logout (text: ") + text
            + QStringLiteral(")"));
    else
        debugPrint(QStringLiteral("[DioClient] _shouldLogoutOn401: no keyword match → logout (text: ") + text
            + QStringLiteral(")"));
    return false;
}

QString refreshStatusText(const HttpError& error)
{
    return error.status() ? QString::number(*error.status()) : QStringLiteral("null");
}

} // namespace

TokenRefresh::TokenRefresh(DioClient& client)
    : _client(client)
{ }

QCoro::Task<bool> TokenRefresh::ensureValidToken()
{
    QPointer<TokenRefresh> self(this);
    const quint64 generation = _generation;
    const bool expired = co_await TokenStore::isAccessTokenExpired();
    if (!expired)
        co_return true;
    if (!self)
        co_return false;
    co_return co_await refreshUnlessRefreshedSince(generation);
}

QCoro::Task<bool> TokenRefresh::refreshUnlessRefreshedSince(quint64 generation)
{
    if (!_runningRefresh && _generation != generation)
        co_return _lastRefreshSucceeded;
    co_return co_await attemptTokenRefresh();
}

QCoro::Task<bool> TokenRefresh::attemptTokenRefresh()
{
    if (_runningRefresh) {
        std::shared_ptr<SharedFlight<bool>> running = _runningRefresh;
        co_return co_await running->wait();
    }
    auto flight = std::make_shared<SharedFlight<bool>>();
    _runningRefresh = flight;
    QPointer<TokenRefresh> self(this);
    bool result = false;
    try {
        result = co_await runRefresh();
    } catch (...) {
        result = false;
    }
    if (self && _runningRefresh == flight) {
        _runningRefresh.reset();
        ++_generation;
        _lastRefreshSucceeded = result;
    }
    flight->complete(result);
    co_return result;
}

QCoro::Task<bool> TokenRefresh::runRefresh()
{
    QPointer<TokenRefresh> self(this);
    const QString refreshToken = (co_await TokenStore::refreshToken()).value_or(QString());
    const QString present = refreshToken.isEmpty() ? QStringLiteral("false") : QStringLiteral("true");
    co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] refresh_token read: present=") + present);
    if (refreshToken.isEmpty()) {
        debugPrint(QStringLiteral("[DioClient] Token refresh: no refresh_token in storage"));
        co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ABORT: no refresh_token in storage"));
        co_return false;
    }
    const QString storedExpiry = (co_await TokenStore::expiresAt()).value_or(QStringLiteral("null"));
    debugPrint(QStringLiteral("[DioClient] Refreshing token... (stored_expires_at=") + storedExpiry
        + QStringLiteral(", now=") + QString::number(TokenStore::nowMs()) + QStringLiteral(")"));
    co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] Attempting refresh (stored_expires_at=")
        + storedExpiry + QStringLiteral(")"));
    if (!self)
        co_return false;

    RequestOptions options;
    options.skipAuthInterceptor = true;
    options.headers
        = { { "Content-Type", "application/json" }, { "X-Brand", BrandConfig::brandKey().toUtf8() } };
    Json body = Json::object();
    body["refresh_token"] = json::toStd(refreshToken);

    std::optional<HttpResponse> response;
    std::optional<HttpError> transportFailure;
    QString otherFailure;
    try {
        response
            = co_await _client.post(DioClient::url(MicroserviceHost::auth, QStringLiteral("/auth/refresh")),
                std::move(body), options);
    } catch (const HttpError& e) {
        transportFailure = e;
    } catch (const std::exception& e) {
        otherFailure = QString::fromUtf8(e.what());
    }
    if (transportFailure) {
        const HttpError& e = *transportFailure;
        debugPrint(QStringLiteral("[DioClient] Token refresh failed: ") + refreshStatusText(e)
            + QLatin1Char(' ') + request_log::responseBody(e.response() ? &*e.response() : nullptr));
        co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] FAILED: status=") + refreshStatusText(e)
            + QStringLiteral(" type=") + toString(e.kind()));
        if (e.status() == 401)
            co_await TokenStore::clear();
        co_return false;
    }
    if (!response) {
        debugPrint(QStringLiteral("[DioClient] Token refresh error: ") + otherFailure);
        co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ERROR: ") + otherFailure);
        co_return false;
    }

    if (response->statusCode() != 200 || response->rawBody().isEmpty()) {
        debugPrint(
            QStringLiteral("[DioClient] Token refresh failed: ") + QString::number(response->statusCode()));
        co_return false;
    }

    QString failure;
    try {
        const json::Reader reader(response->body());
        const QString accessToken = reader.string("access_token");
        const QString newRefreshToken = reader.string("refresh_token");
        const qint64 expiresIn = TokenStore::readLifetime(response->body(), 86400);
        if (accessToken.isEmpty())
            co_return false;
        const QString expiresAt = TokenStore::expiryText(expiresIn);
        SecureStore& store = SecureStore::instance();
        if (!newRefreshToken.isEmpty())
            co_await store.write(TokenStore::refreshTokenKey, newRefreshToken);
        co_await store.write(TokenStore::accessTokenKey, accessToken);
        co_await store.write(TokenStore::expiresAtKey, expiresAt);
        debugPrint(QStringLiteral("[DioClient] Token refreshed (expires_in: ") + QString::number(expiresIn)
            + QStringLiteral("s)"));
        co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] SUCCESS (expires_in: ")
            + QString::number(expiresIn) + QStringLiteral("s)"));
        if (self)
            refreshSessionContextLater();
        co_return true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[DioClient] Token refresh error: ") + failure);
    co_await FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ERROR: ") + failure);
    co_return false;
}

void TokenRefresh::refreshSessionContextLater()
{
    std::shared_ptr<SessionTerminator> terminator = _client.sessionTerminator();
    if (!terminator)
        return;
    QTimer::singleShot(0, this, [terminator] {
        runDetached([](std::shared_ptr<SessionTerminator> t) -> QCoro::Task<> {
            try {
                co_await t->refreshSessionContext();
            } catch (...) { }
        }(terminator));
    });
}

void TokenRefresh::showAccessDenied(const HttpError& error)
{
    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (!ui || !ui->hasApplicationContext())
        return;
    QString text;
    const Json& body = error.body();
    if (body.is_object()) {
        if (std::optional<QString> message = refreshBodyTextOf(body, "message"))
            text = *message;
        else
            text = refreshBodyTextOf(body, "error").value_or(QString());
    }
    if (text.isEmpty())
        text = QStringLiteral("Access denied. You don't have permission to access this resource.");
    try {
        ui->showAccessDenied(text);
    } catch (...) { }
}

QCoro::Task<TokenRefresh::UnauthorizedOutcome> TokenRefresh::handleUnauthorized(
    HttpRequest request, HttpError error)
{
    const QString& rawPath = request.path;
    for (const char* p : kUnguardedPaths) {
        if (rawPath.contains(QLatin1String(p)))
            co_return UnauthorizedOutcome {};
    }
    // A 401 from elsewhere (a download, a vendor) says nothing about the
    // session, and a repeat would hand that host the bearer token.
    if (!DioClient::isServiceHost(request.url))
        co_return UnauthorizedOutcome {};
    if (_expiring || request.sessionEpoch != _epoch)
        co_return UnauthorizedOutcome {};

    // Passed on to the caller: the network toast is shown as for any failure.
    const UnauthorizedOutcome passedOn;
    QPointer<TokenRefresh> self(this);
    const QString path = request_log::path(rawPath, DioClient::isServiceHost(request.url));
    const Json& body = error.body();

    if (body.is_object()
        && refreshBodyTextOf(body, "error").value_or(QString()).toLower()
            == QLatin1String("token_brand_mismatch")) {
        debugPrint(QStringLiteral("[DioClient] 401 → brand mismatch on ") + path);
        if (std::shared_ptr<HttpClientUi> ui = _client.ui(); ui && ui->hasApplicationContext()) {
            try {
                ui->showWrongAppSession(QStringLiteral("Wrong app session"),
                    QStringLiteral("Your session is for a different app. Please sign in again."));
            } catch (...) { }
        }
        co_await expireSession(QStringLiteral("token_brand_mismatch"), path);
        co_return passedOn;
    }

    const QString code = error.errorCode();
    if (code == QLatin1String("invalid_token_type")) {
        debugPrint(QStringLiteral("[DioClient] 401 → invalid_token_type on ") + path);
        co_await expireSession(QStringLiteral("invalid_token_type"), path);
        co_return passedOn;
    }
    if (code == QLatin1String("invalid_refresh_token")) {
        debugPrint(QStringLiteral("[DioClient] 401 → invalid_refresh_token on ") + path);
        co_await TokenStore::clear();
        if (!self)
            co_return passedOn;
        co_await expireSession(QStringLiteral("invalid_refresh_token"), path);
        co_return passedOn;
    }

    if (isPermissionRelated(error)) {
        if (!request.options.suppressErrorToast)
            showAccessDenied(error);
        co_return passedOn;
    }

    // A repeat that is refused again would refresh and repeat without end:
    // the server does not accept the fresh token either.
    if (request.repeatedAfterRefresh) {
        debugPrint(
            QStringLiteral("[DioClient] 401 again after refresh on ") + path + QStringLiteral(" → logout"));
        co_await expireSession(QStringLiteral("unauthorized_after_refresh"), path);
        co_return passedOn;
    }

    // Sent with an older token than the one stored now (a refresh finished
    // while the request was out): the stored token is the answer, no new
    // refresh is needed.
    const QByteArray sentWith = request.header("Authorization").value_or(QByteArray());
    QString token = (co_await TokenStore::accessToken()).value_or(QString());
    if (!self)
        co_return passedOn;
    const bool stale = !token.isEmpty() && sentWith != "Bearer " + token.toUtf8() && !isRefreshing();
    if (stale) {
        debugPrint(QStringLiteral("[DioClient] 401 for a request sent with an older token on ") + path
            + QStringLiteral(" → repeating with the stored one"));
    } else {
        const bool refreshed = co_await attemptTokenRefresh();
        if (!self)
            co_return passedOn;
        if (!refreshed) {
            debugPrint(QStringLiteral("[DioClient] 401 LOGOUT: path=") + path + QStringLiteral(" body=")
                + request_log::responseBody(error.response() ? &*error.response() : nullptr)
                + QStringLiteral(" errorCode=") + (code.isEmpty() ? QStringLiteral("null") : code));
            co_await expireSession(QStringLiteral("refresh_failed_after_401"), path);
            co_return passedOn;
        }
        token = (co_await TokenStore::accessToken()).value_or(QString());
        if (!self)
            co_return passedOn;
    }

    HttpRequest repeat = request;
    repeat.setHeader("Authorization", "Bearer " + token.toUtf8());
    repeat.repeatedAfterRefresh = true;
    QString failure;
    try {
        // Awaited into a local: GCC mishandles an awaited value inside a
        // braced initializer.
        HttpResponse repeated = co_await _client.fetch(std::move(repeat));
        UnauthorizedOutcome mended;
        mended.response = std::move(repeated);
        mended.handled = true;
        co_return mended;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    debugPrint(QStringLiteral("[DioClient] Retry after refresh FAILED (session still valid): ") + failure);
    // The repeat's own failure went through the error step with its toast.
    UnauthorizedOutcome repeatFailed;
    repeatFailed.handled = true;
    co_return repeatFailed;
}

QCoro::Task<> TokenRefresh::expireSession(QString reason, QString path)
{
    if (_expiring)
        co_return;
    _expiring = true;
    ++_epoch;
    QPointer<TokenRefresh> self(this);

    debugPrint(
        QStringLiteral("[DioClient] SESSION EXPIRED — reason=") + reason + QStringLiteral(" path=") + path);
    co_await FileLogger::log(QStringLiteral("[LOGOUT] reason=") + reason + QStringLiteral(" path=") + path);

    bool signedOut = false;
    if (self) {
        if (std::shared_ptr<SessionTerminator> terminator = _client.sessionTerminator()) {
            try {
                co_await terminator->signOut(QStringLiteral("dio_") + reason);
                signedOut = true;
            } catch (...) { }
        }
    }
    if (!signedOut) {
        try {
            co_await SecureStore::instance().remove(TokenStore::accessTokenKey);
        } catch (...) { }
    }
    if (!self)
        co_return;
    _expiring = false;

    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (ui && ui->hasApplicationContext()) {
        try {
            co_await ui->navigateTo(QStringLiteral("/login"));
        } catch (...) { }
    }
    if (ui && ui->hasApplicationContext()) {
        try {
            ui->showSessionExpired(
                QStringLiteral("Session expired"), QStringLiteral("Please log in again."), 3s);
        } catch (...) { }
    }
}
