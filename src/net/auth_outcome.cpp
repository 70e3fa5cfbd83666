#include "net/auth_outcome.h"

#include "net/http_error.h"

AuthOutcome AuthOutcome::succeeded(std::optional<Json> data, std::optional<int> statusCode)
{
    AuthOutcome outcome;
    outcome.success = true;
    outcome.data = std::move(data);
    outcome.statusCode = statusCode;
    return outcome;
}

AuthOutcome AuthOutcome::fromDioException(const HttpError& error)
{
    AuthOutcome outcome;
    if (!error.response()) {
        outcome.isNetworkFailure = true;
        return outcome;
    }
    outcome.statusCode = error.status();
    const Json& body = error.body();
    if (body.is_object()) {
        auto it = body.find("message");
        if (it == body.end() || it->is_null())
            it = body.find("error");
        if (it != body.end() && it->is_string()) {
            const QString text = json::toQString(it->get<std::string>()).trimmed();
            if (!text.isEmpty())
                outcome.message = text;
        }
    }
    return outcome;
}
