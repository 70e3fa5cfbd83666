#include "data/core/lead_service.h"

#include "base/json.h"
#include "net/dio_client.h"

LeadService::LeadService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<> LeadService::submitContact(QString email, QString message, QString name, QString phone)
{
    Json payload { { "email", json::toStd(email.trimmed()) } };
    for (const auto& [key, value] :
        { std::pair { "name", name }, { "phone", phone }, { "message", message } }) {
        if (!value.trimmed().isEmpty())
            payload[key] = json::toStd(value.trimmed());
    }
    Json body { { "kind", "CONTACT" }, { "payload", std::move(payload) } };
    co_await _client->post(QStringLiteral("/lead/submit"), std::move(body));
}
