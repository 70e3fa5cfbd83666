#include "data/chat_payloads/pending_action_api_error.h"

#include "net/http_error.h"

PendingActionApiError::PendingActionApiError(
    QString message, std::optional<QString> outcome, std::optional<int> status)
    : _message(std::move(message))
    , _outcome(std::move(outcome))
    , _status(status)
    , _what(toString().toStdString())
{ }

PendingActionApiError PendingActionApiError::fromDioError(std::exception_ptr error, const QString& fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpError& e) {
        return fromDioError(&e, fallback);
    } catch (...) { }
    return PendingActionApiError(fallback);
}

PendingActionApiError PendingActionApiError::fromDioError(const HttpError* error, const QString& fallback)
{
    if (!error)
        return PendingActionApiError(fallback);
    const Json& body = error->body();
    if (!body.is_object())
        return PendingActionApiError(fallback, std::nullopt, error->status());
    QString message = fallback;
    auto m = body.find("message");
    if (m != body.end() && m->is_string() && !m->get<std::string>().empty())
        message = json::toQString(m->get<std::string>());
    std::optional<QString> outcome;
    auto o = body.find("outcome");
    if (o != body.end() && o->is_string())
        outcome = json::toQString(o->get<std::string>());
    return PendingActionApiError(message, outcome, error->status());
}

QString PendingActionApiError::toString() const
{
    return QStringLiteral("PendingActionApiError(status=")
        + (_status ? QString::number(*_status) : QStringLiteral("null")) + QStringLiteral(", outcome=")
        + _outcome.value_or(QStringLiteral("null")) + QStringLiteral(", message=") + _message
        + QLatin1Char(')');
}
