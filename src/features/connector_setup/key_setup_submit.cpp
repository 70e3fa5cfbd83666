#include "features/connector_setup/key_setup_submit.h"

#include "features/connector_setup/key_setup_errors.h"
#include "net/dio_client.h"

namespace {

// The reply's "message" when it is a non-blank text.
std::optional<QString> keySetupReplyMessage(const Json& body)
{
    const auto found = body.find("message");
    if (found == body.end() || !found->is_string())
        return std::nullopt;
    const QString message = json::toQString(found->get<std::string>());
    if (message.trimmed().isEmpty())
        return std::nullopt;
    return message;
}

} // namespace

QCoro::Task<KeySetupOutcome> submitKeySetup(
    DioClient* client, MicroserviceHost host, QString path, Json body, QString fallback)
{
    const QString address = DioClient::url(host, path);
    try {
        const HttpResponse response = co_await client->post(address, std::move(body));
        if (!response.hasObjectBody())
            co_return KeySetupOutcome { false, withoutExceptionPrefix(fallback), fallback, {}, {} };
        const Json& reply = response.body();
        const auto status = reply.find("status");
        if (status != reply.end() && status->is_string()
            && json::toQString(status->get<std::string>()) == QLatin1String("success"))
            co_return KeySetupOutcome { true, {}, {}, {}, {} };
        const QString failure = keySetupReplyMessage(reply).value_or(fallback);
        co_return KeySetupOutcome { false, withoutExceptionPrefix(failure), failure, {}, {} };
    } catch (const HttpError& error) {
        KeySetupOutcome outcome { false, keySetupFailureText(error), QString::fromUtf8(error.what()), {},
            error.status() };
        if (error.status() && error.body().is_object()) {
            const QString code = error.message();
            if (!code.isEmpty())
                outcome.code = code;
        }
        co_return outcome;
    } catch (const std::exception& error) {
        co_return KeySetupOutcome { false, keySetupFailureText(error), QString::fromUtf8(error.what()), {},
            {} };
    }
}
