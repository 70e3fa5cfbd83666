#include "data/core/lead_service.h"

#include "base/debug_print.h"
#include "base/json.h"
#include "net/dio_client.h"

namespace {

const QString kind = QStringLiteral("CONTACT");

} // namespace

LeadService::LeadService(DioClient* client, SignedInName signedInName)
    : _client(client)
    , _signedInName(std::move(signedInName))
{ }

std::optional<QString> LeadService::senderName(const QString& given) const
{
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    if (_signedInName) {
        if (const std::optional<QString> stored = _signedInName(); stored && !stored->trimmed().isEmpty())
            return stored;
    }
    return std::nullopt;
}

QCoro::Task<> LeadService::submitContact(QString email, QString message, QString name, QString phone)
{
    Json payload { { "email", json::toStd(email.trimmed()) } };
    if (const std::optional<QString> sender = senderName(name))
        payload["name"] = json::toStd(*sender);
    for (const auto& [key, value] : { std::pair { "phone", phone }, { "message", message } }) {
        if (!value.trimmed().isEmpty())
            payload[key] = json::toStd(value.trimmed());
    }
    Json body { { "kind", json::toStd(kind) }, { "payload", std::move(payload) } };
    try {
        co_await _client->post(QStringLiteral("/lead/submit"), std::move(body));
    } catch (const HttpError& e) {
        debugPrint(QStringLiteral("[LeadService] submit (") + kind + QStringLiteral(") failed: ")
            + QString::fromUtf8(e.what()));
        throw;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[LeadService] submit (") + kind + QStringLiteral(") unexpected error: ")
            + QString::fromUtf8(e.what()));
        throw;
    }
}
