#include "net/error_translator.h"

#include "net/http_error.h"

#include <QStringList>

namespace {

std::optional<QString> trimmedText(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    const QString text = json::toQString(it->get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

FriendlyError make(QString title, QString message, FriendlyErrorCta action)
{
    return FriendlyError { std::move(title), std::move(message), action, std::nullopt };
}

FriendlyError translateHttp(const HttpError& error, const QString& defaultTitle)
{
    switch (error.kind()) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return make(defaultTitle,
            QStringLiteral("That took too long to come back. Check your connection and try again."),
            FriendlyErrorCta::retry);
    case HttpErrorKind::badCertificate:
        return make(defaultTitle,
            QStringLiteral("I couldn't make a safe connection just now. Try again in a moment."),
            FriendlyErrorCta::retry);
    case HttpErrorKind::cancel:
        return make(defaultTitle,
            QStringLiteral("That got cancelled before it finished. Try again when you are ready."),
            FriendlyErrorCta::retry);
    case HttpErrorKind::connectionError:
        return make(defaultTitle,
            QStringLiteral(
                "I couldn't get through just now. Check your connection and try again in a moment."),
            FriendlyErrorCta::retry);
    case HttpErrorKind::badResponse:
    case HttpErrorKind::unknown:
        break;
    }

    const Json& body = error.body();
    const std::optional<QString> code = trimmedText(body, "code");
    const std::optional<QString> provider = trimmedText(body, "provider");
    std::optional<QString> serverMessage = trimmedText(body, "message");
    if (!serverMessage)
        serverMessage = trimmedText(body, "error");

    if (code
        && (*code == QLatin1String("OAUTH_EXPIRED") || *code == QLatin1String("OAUTH_NOT_FOUND")
            || *code == QLatin1String("TOKEN_EXPIRED") || *code == QLatin1String("TOKEN_REVOKED"))) {
        const QString name = provider ? providerTitleCase(*provider) : QStringLiteral("that account");
        FriendlyError friendly = make(QStringLiteral("I lost my connection to ") + name,
            QStringLiteral("Reconnect ") + name + QStringLiteral(" and I'll pick up right where I left off."),
            FriendlyErrorCta::reconnect);
        friendly.provider = provider;
        return friendly;
    }
    const QString busy = QStringLiteral("We've hit a busy patch. Give it a moment and try again.");
    if (code == QLatin1String("RATE_LIMITED"))
        return make(defaultTitle, serverMessage.value_or(busy), FriendlyErrorCta::retry);

    const std::optional<int> status = error.status();
    if (status == 401) {
        return make(QStringLiteral("Please sign in again"),
            serverMessage.value_or(
                QStringLiteral("Your session has timed out. Sign in again to pick up where you left off.")),
            FriendlyErrorCta::signIn);
    }
    if (status == 403) {
        return make(QStringLiteral("You don't have access to this"),
            serverMessage.value_or(QStringLiteral(
                "This isn't available on your account. If that seems wrong, let the team know.")),
            FriendlyErrorCta::none);
    }
    if (status == 404) {
        return make(defaultTitle,
            serverMessage.value_or(
                QStringLiteral("I couldn't find that. It may have been moved or removed.")),
            FriendlyErrorCta::none);
    }
    if (status == 409)
        return make(defaultTitle, serverMessage.value_or(QStringLiteral("That already exists.")),
            FriendlyErrorCta::none);
    if (status == 429)
        return make(defaultTitle, serverMessage.value_or(busy), FriendlyErrorCta::retry);
    if (status && *status >= 500) {
        return make(defaultTitle,
            QStringLiteral("Something went wrong on my end. Give it a moment and try again."),
            FriendlyErrorCta::retry);
    }
    return make(defaultTitle,
        serverMessage.value_or(QStringLiteral("Something went wrong. Please try again.")),
        FriendlyErrorCta::retry);
}

QString defaultTitleFor(const std::optional<QString>& whatFailed)
{
    return whatFailed ? QStringLiteral("I had trouble loading ") + *whatFailed
                      : QStringLiteral("Something went wrong");
}

FriendlyError notTransport(const QString& defaultTitle)
{
    return make(defaultTitle,
        QStringLiteral("Something went wrong on my end. Give it another try in a moment."),
        FriendlyErrorCta::retry);
}

} // namespace

QString providerTitleCase(const QString& provider)
{
    QString spaced = provider;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    spaced = spaced.trimmed();
    if (spaced.isEmpty())
        return provider;
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w = w.left(1).toUpper() + w.mid(1);
    return words.join(QLatin1Char(' '));
}

FriendlyError translateError(const std::exception& error, const std::optional<QString>& whatFailed)
{
    const QString defaultTitle = defaultTitleFor(whatFailed);
    const HttpError* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        if (const auto* carrier = dynamic_cast<const CarriesHttpError*>(&error))
            http = carrier->httpError();
    }
    if (!http)
        return notTransport(defaultTitle);
    return translateHttp(*http, defaultTitle);
}

FriendlyError translateError(std::exception_ptr error, const std::optional<QString>& whatFailed)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return translateError(e, whatFailed);
    } catch (...) { }
    return notTransport(defaultTitleFor(whatFailed));
}

QString friendlyErrorMessage(std::exception_ptr error, const std::optional<QString>& whatFailed)
{
    return translateError(error, whatFailed).message;
}

QString friendlyErrorMessage(const std::exception& error, const std::optional<QString>& whatFailed)
{
    return translateError(error, whatFailed).message;
}
