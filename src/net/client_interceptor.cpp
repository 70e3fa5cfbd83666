#include "net/client_interceptor.h"

#include "base/debug_print.h"
#include "config/brand_config.h"
#include "logging/file_logger.h"
#include "net/brand_mismatch_exception.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/request_log.h"
#include "net/session_terminator.h"
#include "net/token_refresh.h"
#include "net/token_store.h"
#include "platform/preferences_store.h"

#include <QPointer>

#include <array>

using namespace std::chrono_literals;

namespace {

// The sign-in pages report failures on these paths themselves.
constexpr std::array kSilentPaths = { "/auth/login", "/auth/signup", "/auth/reset-password",
    "/auth/change-password", "/auth/update-password", "/auth/twitter", "/auth/google", "/auth/facebook",
    "/oauth/verify-email", "/oauth/verify-otp" };

constexpr std::array kNoActingForPaths = { "/auth/", "/oauth/", "/user/ai-consent" };

constexpr std::array kExpiredConnectionCodes
    = { "OAUTH_EXPIRED", "OAUTH_NOT_FOUND", "TOKEN_EXPIRED", "TOKEN_REVOKED" };

std::optional<QString> textOf(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    return json::printed(*it);
}

// The status of a failure, or for one without an answer (a time-out, a
// refused connection) the kind of failure.
QString statusText(const HttpError& error)
{
    return error.status() ? QString::number(*error.status()) : toString(error.kind());
}

} // namespace

ClientInterceptor::ClientInterceptor(DioClient& client)
    : _client(client)
{ }

QCoro::Task<> ClientInterceptor::onRequest(HttpRequest& request)
{
    QPointer<DioClient> client(&_client);
    const bool serviceHost = DioClient::isServiceHost(request.url);
    const QString path = request_log::path(request.path, serviceHost);

    // The session the request is issued in; a repeat keeps the one of the
    // request it repeats.
    if (!request.repeatedAfterRefresh)
        request.sessionEpoch = _client.tokenRefresh().sessionEpoch();

    // The families that carry the leader's own words log no body (GCC 12:
    // the line is built before the await, without a conditional in it).
    QString requestLine = QStringLiteral("[REQUEST] ") + QString::fromLatin1(request.method)
        + QLatin1Char(' ') + request_log::address(request.url, serviceHost);
    if (!request_log::keepsBodiesOut(request.path))
        requestLine += request_log::bodyPart(request.body);
    co_await FileLogger::log(requestLine);

    // Tokens and acting-for headers go only to the service hosts.
    if (!request.options.skipAuthInterceptor && serviceHost) {
        const quint64 refreshGeneration = _client.tokenRefresh().refreshGeneration();
        if (co_await TokenStore::isAccessTokenExpired()) {
            const QString stored = (co_await TokenStore::expiresAt()).value_or(QStringLiteral("null"));
            debugPrint(QStringLiteral("[DioClient] Token expired (expires_at=") + stored
                + QStringLiteral(", now=") + QString::number(TokenStore::nowMs())
                + QStringLiteral(") — refreshing before ") + path);
            if (!client)
                co_return;
            const bool refreshed
                = co_await _client.tokenRefresh().refreshUnlessRefreshedSince(refreshGeneration);
            if (!refreshed)
                debugPrint(
                    QStringLiteral("[DioClient] Proactive refresh FAILED — continuing with stale token for ")
                    + path);
        }
        const QString token = (co_await TokenStore::accessToken()).value_or(QString());
        const QString present = token.isEmpty() ? QStringLiteral("false") : QStringLiteral("true");
        co_await FileLogger::log(
            QStringLiteral("[DIO_REQ] path=") + path + QStringLiteral(" token_present=") + present);
        if (!client)
            co_return;
        if (!token.isEmpty())
            request.setHeader("Authorization", "Bearer " + token.toUtf8());
        addActingForHeaders(request);
    }

    request.setHeader("x-client-type", "MOBILE");
    request.setHeader("X-Brand", BrandConfig::brandKey().toUtf8());
}

void ClientInterceptor::addActingForHeaders(HttpRequest& request) const
{
    try {
        std::shared_ptr<SessionTerminator> session = _client.sessionTerminator();
        if (!session)
            return;
        const std::optional<QString> userId = session->sessionUserId();
        if (!userId)
            return;
        const QString address = request.url.toString();
        for (const char* p : kNoActingForPaths) {
            if (address.contains(QLatin1String(p)))
                return;
        }
        const std::optional<QString> leaderId
            = PreferencesStore::instance().getString(QStringLiteral("lastLeaderId"));
        if (!leaderId || leaderId->isEmpty() || *leaderId == *userId)
            return;
        request.setHeader("X-Tarvenix-Effected-Id", leaderId->toUtf8());
        request.setHeader("X-Tarvenix-Effector-Id", userId->toUtf8());
    } catch (...) { }
}

QCoro::Task<> ClientInterceptor::onResponse(const HttpRequest& request, const HttpResponse& response)
{
    co_await FileLogger::log(QStringLiteral("[RESPONSE] ") + QString::fromLatin1(request.method)
        + QLatin1Char(' ') + request_log::address(request.url, DioClient::isServiceHost(request.url))
        + QStringLiteral(" - ") + QString::number(response.statusCode()));
}

QCoro::Task<std::optional<HttpResponse>> ClientInterceptor::onError(
    const HttpRequest& request, const HttpError& error)
{
    QPointer<DioClient> client(&_client);
    const bool serviceHost = DioClient::isServiceHost(request.url);
    const QString status = statusText(error);
    // Without an answer the failure's own text says what happened; the
    // families that carry the leader's own words log none.
    QString body;
    if (!request_log::keepsBodiesOut(request.path)) {
        if (error.response())
            body = request_log::responseBody(&*error.response());
        else if (error.detail().isEmpty())
            body = QStringLiteral("null");
        else
            body = error.detail();
    }
    const QString method = QString::fromLatin1(request.method);
    QString debugLine = QStringLiteral("[DioClient] ERROR ") + status + QLatin1Char(' ') + method
        + QLatin1Char(' ') + request_log::path(request.path, serviceHost);
    QString fileLine = QStringLiteral("[ERROR] ") + method + QLatin1Char(' ')
        + request_log::address(request.url, serviceHost) + QStringLiteral(": ") + status;
    if (!body.isEmpty()) {
        debugLine += QStringLiteral(": ") + body;
        fileLine += QLatin1Char(' ') + body;
    }
    debugPrint(debugLine);
    co_await FileLogger::log(fileLine);
    if (!client)
        co_return std::nullopt;

    const bool reconnectShown = showReconnectIfExpired(error);
    bool toastDue = !reconnectShown && !request.options.suppressErrorToast;

    // The toast is decided after the 401 rules: a 401 they mend shows no
    // network toast, nor one whose repeat failed with a toast of its own.
    if (error.status() == 401) {
        TokenRefresh::UnauthorizedOutcome outcome
            = co_await _client.tokenRefresh().handleUnauthorized(request, error);
        if (outcome.response || !client)
            co_return std::move(outcome.response);
        toastDue = toastDue && !outcome.handled;
    }
    if (toastDue)
        showNetworkToast(request, error);
    if (error.status() == 403)
        showWrongAppIfMismatch(error);
    co_return std::nullopt;
}

bool ClientInterceptor::showReconnectIfExpired(const HttpError& error) const
{
    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (!ui || !ui->hasApplicationContext())
        return false;
    try {
        const Json& body = error.body();
        const std::optional<QString> code = textOf(body, "code");
        const std::optional<QString> provider = textOf(body, "provider");
        if (!code || !provider || provider->isEmpty())
            return false;
        bool expired = false;
        for (const char* c : kExpiredConnectionCodes)
            expired = expired || *code == QLatin1String(c);
        if (!expired)
            return false;
        HttpClientUi::ReconnectPrompt prompt;
        prompt.provider = *provider;
        prompt.title = provider->left(1).toUpper() + provider->mid(1) + QStringLiteral(" connection expired");
        prompt.message = QStringLiteral("Reconnect to continue.");
        prompt.actionLabel = QStringLiteral("Reconnect");
        prompt.successTitle = QStringLiteral("Reconnected");
        prompt.duration = 6s;
        ui->showReconnectToast(prompt);
        return true;
    } catch (...) {
        return false;
    }
}

void ClientInterceptor::showNetworkToast(const HttpRequest& request, const HttpError& error) const
{
    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (!ui || !ui->hasApplicationContext())
        return;
    for (const char* p : kSilentPaths) {
        if (request.path.contains(QLatin1String(p)))
            return;
    }
    using Tone = HttpClientUi::Tone;
    Tone tone = Tone::error;
    QString title;
    if (error.isTimeout()) {
        tone = Tone::warning;
        title = QStringLiteral("Request timed out. Please try again.");
    } else if (error.kind() == HttpErrorKind::connectionError) {
        title = QStringLiteral("Unable to reach the server. Please try again later.");
    } else if (!error.status()) {
        title = QStringLiteral("Network error. Please check your connection and try again.");
    } else {
        const int status = *error.status();
        if (status == 402 || status == 403 || status == 429)
            return;
        if (status == 404) {
            tone = Tone::warning;
            title = QStringLiteral("Resource not found.");
        } else if (status < 500) {
            tone = Tone::warning;
            title = QStringLiteral("Request failed. Please try again.");
        } else {
            title = QStringLiteral("Server error. Please try again later.");
        }
    }
    try {
        ui->showNetworkToast(tone, title);
    } catch (...) { }
}

void ClientInterceptor::showWrongAppIfMismatch(const HttpError& error) const
{
    const Json& body = error.body();
    if (!body.is_object()
        || textOf(body, "error").value_or(QString()).toLower() != QLatin1String("brand_mismatch"))
        return;
    std::shared_ptr<HttpClientUi> ui = _client.ui();
    if (!ui || !ui->hasRootNavigator())
        return;
    try {
        const BrandMismatchException mismatch = BrandMismatchException::fromBody(body);
        const QString name = BrandConfig::displayNameFor(mismatch.correctBrand());
        HttpClientUi::WrongAppPrompt prompt;
        prompt.correctBrand = mismatch.correctBrand();
        prompt.title = QStringLiteral("Wrong App");
        prompt.message = QStringLiteral("Your account is registered on ") + name
            + QStringLiteral(". Please download and use the ") + name + QStringLiteral(" app to sign in.");
        prompt.okLabel = QStringLiteral("OK");
        prompt.getLabel = QStringLiteral("Get ") + name;
        prompt.storeLink = QUrl(BrandConfig::storeLink(mismatch.correctBrand()));
        ui->showWrongAppDialog(prompt);
    } catch (...) { }
}
