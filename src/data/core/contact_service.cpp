#include "data/core/contact_service.h"

#include "base/url_utils.h"
#include "data/core/contact_validators.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

QCoro::Task<Json> putContact(DioClient* client, QString contactId, Json body)
{
    const HttpResponse response
        = co_await client->put(QStringLiteral("/contacts/") + url_utils::pathSegment(contactId), body);
    if (!response.hasObjectBody())
        co_return Json::object();
    const Json* data = json::find(response.body(), "data");
    co_return data && data->is_object() ? *data : response.body();
}

} // namespace

ContactService::ContactService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<Json> ContactService::updateContact(QString contactId, ContactUpdate update) const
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
    QString prefix = QStringLiteral("[ContactService] Error updating contact: ");
    QCoro::Task<Json> task = putContact(_client, contactId.trimmed(), std::move(body));
    co_return co_await net::logFailure(std::move(prefix), std::move(task));
}
