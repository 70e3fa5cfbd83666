#include "features/sign_in/sign_in_errors.h"

#include "auth/auth_service.h"
#include "base/debug_print.h"
#include "base/json.h"
#include "net/auth_outcome.h"
#include "net/brand_mismatch_exception.h"
#include "net/http_error.h"

namespace sign_in_errors {

namespace {

// A server's own text is shown only when it is this short.
constexpr qsizetype serverMessageChars = 200;

QString transportText(const HttpError& error)
{
    switch (error.kind()) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return QStringLiteral("Connection timed out. Please check your internet connection and try again.");
    case HttpErrorKind::connectionError:
        return QStringLiteral("Network error. Please check your internet connection and try again.");
    default:
        return QStringLiteral("Unable to connect to server. Please try again.");
    }
}

} // namespace

std::optional<QString> emailSignInText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BrandMismatchException&) {
        return std::nullopt;
    } catch (const HttpError& http) {
        const int status = http.status().value_or(0);
        if (status == 403 && http.errorCode() == QLatin1String("brand_mismatch"))
            return std::nullopt;
        if (status == 401)
            return invalidCredentials;
        if (status == 429)
            return QStringLiteral("Too many login attempts. Please wait and try again.");
        if (status == 503)
            return QStringLiteral("Service temporarily unavailable. Please try again later.");
        if (http.kind() == HttpErrorKind::cancel && !http.response())
            return std::nullopt; // the user stopped it
        if (http.isMalformedBody())
            return unreadableAnswer;
        if (status >= 500)
            return onOurSide;
        if (http.response()) {
            const QString server = http.message();
            if (!server.isEmpty() && server.size() <= serverMessageChars)
                return server;
            return QStringLiteral("The server could not sign you in. Please try again.");
        }
        return transportText(http);
    } catch (const json::TypeError&) {
        // A sign-in answer whose records have the wrong shape.
        return unreadableAnswer;
    } catch (const std::exception& other) {
        const QString text = QString::fromUtf8(other.what());
        const qsizetype at = text.indexOf(QLatin1String("Exception:"));
        if (at >= 0)
            return text.mid(at + 10).trimmed();
        debugPrint(QStringLiteral("[LoginScreen] Unexpected sign-in error: ") + text);
    } catch (...) {
        debugPrint(QStringLiteral("[LoginScreen] Unexpected sign-in error: unknown"));
    }
    return QStringLiteral("Failed to sign in. Please try again.");
}

QString codeRequestText(const AuthOutcome& outcome, bool accountRows)
{
    if (outcome.isNetworkFailure)
        return unreachable;
    const int status = outcome.statusCode.value_or(0);
    const QString server = outcome.message.value_or(QString()).trimmed();
    if (accountRows && status == 404)
        return QStringLiteral("We don't have an account for that email.");
    if (status == 403)
        return server.isEmpty() ? QStringLiteral("This account is under review. Please contact support.")
                                : server;
    if (accountRows && status == 400)
        return server.isEmpty() ? QStringLiteral("That email address looks incomplete.") : server;
    if (status == 429)
        return QStringLiteral("Too many attempts. Please wait a few minutes and try again.");
    if (status < 500)
        return QStringLiteral("Something went wrong. Please try again.");
    return QStringLiteral(
        "We couldn't send your code. That's a problem on our side, not yours. Please try again in a moment.");
}

QString resetText(const AuthOutcome& outcome, const QString& fallback)
{
    if (outcome.isNetworkFailure)
        return unreachable;
    const QString server = outcome.message.value_or(QString()).trimmed();
    return server.isEmpty() ? fallback : server;
}

std::optional<QString> newPasswordText(const QString& password, const QString& confirmation)
{
    if (password.isEmpty())
        return QStringLiteral("Please enter a new password");
    if (password.size() < minNewPasswordLength)
        return QStringLiteral("Password must be at least 8 characters");
    if (confirmation != password)
        return QStringLiteral("Passwords do not match");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> resetPassword(
    AuthService& auth, QString email, QString password, QString secret, QString fallback)
{
    try {
        QCoro::Task<AuthOutcome> reset = auth.resetPassword(email, password, secret);
        const AuthOutcome outcome = co_await std::move(reset);
        if (outcome.success)
            co_return std::nullopt;
        co_return resetText(outcome, fallback);
    } catch (...) {
        co_return onOurSide;
    }
}

bool setRunning(LoadOnly& submission, bool running)
{
    if (running == submission.isLoading())
        return false;
    if (running)
        submission.begin();
    else
        submission.set({});
    return true;
}

} // namespace sign_in_errors
