#include "features/connector_setup/store_wizard_common.h"

#include "base/lenient_json.h"
#include "features/connector_setup/key_setup_errors.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/microservice_host.h"

namespace store_wizard {

QString decodeKeyBytes(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

StoreCallFailure failureOf(const std::exception& failure)
{
    StoreCallFailure out { keySetupFailureText(failure), std::nullopt };
    if (const auto* http = dynamic_cast<const HttpError*>(&failure))
        out.status = http->status();
    return out;
}

QCoro::Task<StoreCallResult> post(DioClient* client, QString path, Json body)
{
    const QString address = DioClient::url(MicroserviceHost::auth, path);
    StoreCallResult result;
    try {
        const HttpResponse response = co_await client->post(address, std::move(body));
        if (response.hasObjectBody())
            result.reply = response.body();
    } catch (const std::exception& error) {
        result.failure = failureOf(error);
    }
    co_return result;
}

bool isNotShipped(const StoreCallFailure& failure)
{
    return failure.status && (*failure.status == 404 || *failure.status == 501);
}

std::optional<QString> memberText(const Json& reply, const char* key)
{
    if (!reply.is_object())
        return std::nullopt;
    return lenient::text(json::find(reply, key));
}

} // namespace store_wizard
