#include "data/core/contact_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/core/contact_validators.h"
#include "net/dio_client.h"

QCoro::Task<Json> ContactService::updateContact(QString contactId, ContactUpdate update, DioClient* client)
{
    if (contactId.trimmed().isEmpty())
        throw std::invalid_argument("Contact ID cannot be empty");
    Json body = Json::object();
    if (update.email) {
        const QString email = update.email->trimmed();
        if (!email.isEmpty() && !contact_validators::isValidRecipientEmail(email))
            throw std::invalid_argument("Invalid email format");
        body["email"] = json::toStd(email);
    }
    if (update.phone)
        body["phone"] = json::toStd(update.phone->trimmed());
    if (update.metadata && update.metadata->is_object())
        body["metadata"] = *update.metadata;
    DioClient& http = client ? *client : DioClient::instance();
    try {
        const HttpResponse response = co_await http.put(
            QStringLiteral("/contacts/") + url_utils::pathSegment(contactId.trimmed()), body);
        if (!response.hasObjectBody())
            co_return Json::object();
        const Json* data = json::find(response.body(), "data");
        co_return data && data->is_object() ? *data : response.body();
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[ContactService] Error updating contact: ") + QString::fromUtf8(error.what()));
        throw;
    }
}
