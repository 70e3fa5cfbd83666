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

KeySetupOutcome keySetupRefused(const QString& failure)
{
    KeySetupOutcome outcome;
    outcome.failure = withoutExceptionPrefix(failure);
    outcome.searchText = failure;
    return outcome;
}

} // namespace

QCoro::Task<KeySetupOutcome> submitKeySetup(
    DioClient* client, MicroserviceHost host, QString path, Json body, QString fallback)
{
    const QStringList accepted { QStringLiteral("success") };
    co_return co_await submitKeySetupAccepting(
        client, host, std::move(path), std::move(body), std::move(fallback), accepted);
}

QCoro::Task<KeySetupOutcome> submitKeySetupAccepting(
    DioClient* client, MicroserviceHost host, QString path, Json body, QString fallback, QStringList accepted)
{
    const QString address = DioClient::url(host, path);
    try {
        const HttpResponse response = co_await client->post(address, std::move(body));
        if (!response.hasObjectBody())
            co_return keySetupRefused(fallback);
        const Json& reply = response.body();
        const auto status = reply.find("status");
        if (status != reply.end() && status->is_string()) {
            const QString word = json::toQString(status->get<std::string>());
            if (accepted.contains(word)) {
                KeySetupOutcome outcome;
                outcome.ok = true;
                outcome.reply = reply;
                outcome.replyStatus = word;
                co_return outcome;
            }
        }
        co_return keySetupRefused(keySetupReplyMessage(reply).value_or(fallback));
    } catch (const HttpError& error) {
        KeySetupOutcome outcome;
        outcome.failure = keySetupFailureText(error);
        outcome.searchText = QString::fromUtf8(error.what());
        outcome.status = error.status();
        if (error.status() && error.body().is_object()) {
            const QString code = error.message();
            if (!code.isEmpty())
                outcome.code = code;
        }
        co_return outcome;
    } catch (const std::exception& error) {
        KeySetupOutcome outcome;
        outcome.failure = keySetupFailureText(error);
        outcome.searchText = QString::fromUtf8(error.what());
        co_return outcome;
    }
}
