#include "data/contacts/contact_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/contacts/contact_envelope.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"
#include "platform/data_cache.h"

namespace {

QString contactPath(const QString& id)
{
    return QStringLiteral("/contacts/") + url_utils::pathSegment(id);
}

Json dayList(const QList<SpecialDay>& days)
{
    Json list = Json::array();
    for (const SpecialDay& day : days)
        list.push_back(day.toJson());
    return list;
}

QStringList cleanTags(const QStringList& tags)
{
    QStringList clean;
    for (const QString& tag : tags) {
        const QString trimmed = tag.trimmed();
        if (!trimmed.isEmpty())
            clean << trimmed;
    }
    return clean;
}

void checkEmail(const std::optional<QString>& email)
{
    if (email && !email->isEmpty() && !contact_text::isValidEmail(email->trimmed()))
        throw std::invalid_argument("Invalid email format");
}

QCoro::Task<PaginatedResponse<Contact>> requestPage(
    DioClient* client, QString path, PaginationParams params, std::optional<QString> search)
{
    RequestOptions options;
    options.query = contact_envelope::pagedQuery(params, search);
    const HttpResponse response = co_await client->get(path, options);
    const std::function<Contact(const Json&)> read = [](const Json& item) { return Contact::fromJson(item); };
    co_return contact_envelope::page(response.body(), params, read);
}

QCoro::Task<PaginatedResponse<Contact>> pageOf(DioClient* client, QString path, PaginationParams params,
    std::optional<QString> search, QString serviceLine, QString repositoryLine)
{
    std::optional<QString> query;
    if (search && !search->trimmed().isEmpty())
        query = search->trimmed();
    QCoro::Task<PaginatedResponse<Contact>> request = requestPage(client, path, params, query);
    QCoro::Task<PaginatedResponse<Contact>> logged = net::logFailure(repositoryLine, std::move(request));
    co_return co_await net::logFailure(serviceLine, std::move(logged));
}

QCoro::Task<Json> putContact(DioClient* client, QString path, Json body)
{
    const HttpResponse response = co_await client->put(path, body);
    co_return contact_envelope::single(response.body());
}

QCoro::Task<Contact> readContact(DioClient* client, QString path)
{
    const HttpResponse response = co_await client->get(path);
    co_return Contact::fromJson(contact_envelope::single(response.body()));
}

QCoro::Task<Contact> postContact(DioClient* client, Json body)
{
    const HttpResponse response = co_await client->post(QStringLiteral("/contacts"), body);
    co_return Contact::fromJson(contact_envelope::single(response.body()));
}

QCoro::Task<> deleteRequest(DioClient* client, QString path)
{
    co_await client->del(path);
}

QCoro::Task<Json> checkedUpdate(DioClient* client, QString contactId, ContactUpdate update)
{
    const QString id = contactId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Contact ID cannot be empty");
    if (update.name && update.name->trimmed().isEmpty())
        throw std::invalid_argument("Contact name cannot be empty");
    if (update.description && update.description->trimmed().isEmpty())
        throw std::invalid_argument("Contact description cannot be empty");
    checkEmail(update.email);

    Json body = Json::object();
    if (update.type)
        body["type"] = json::toStd(toWire(*update.type));
    const auto putText = [&body](const char* key, const std::optional<QString>& value) {
        if (value)
            body[key] = json::toStd(value->trimmed());
    };
    putText("name", update.name);
    putText("description", update.description);
    putText("email", update.email);
    putText("phone", update.phone);
    putText("organization", update.organization);
    putText("title", update.title);
    if (update.tags)
        body["tags"] = contactTextArray(cleanTags(*update.tags));
    if (update.metadata)
        body["metadata"] = *update.metadata;
    if (update.specialDays)
        body["specialDays"] = dayList(*update.specialDays);

    QString repositoryLine = QStringLiteral("[ContactRepository] Error updating contact: ");
    QCoro::Task<Json> request = putContact(client, contactPath(id), std::move(body));
    co_return co_await net::logFailure(std::move(repositoryLine), std::move(request));
}

QCoro::Task<Contact> checkedGet(DioClient* client, QString contactId)
{
    const QString id = contactId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Contact ID cannot be empty");
    QString repositoryLine = QStringLiteral("[ContactRepository] Error getting contact: ");
    QCoro::Task<Contact> request = readContact(client, contactPath(id));
    co_return co_await net::logFailure(std::move(repositoryLine), std::move(request));
}

QCoro::Task<Contact> checkedCreate(DioClient* client, NewContact contact)
{
    if (contact.name.trimmed().isEmpty())
        throw std::invalid_argument("Contact name cannot be empty");
    if (contact.description.trimmed().isEmpty())
        throw std::invalid_argument("Contact description cannot be empty");
    checkEmail(contact.email);

    Json body = Json::object();
    body["type"] = json::toStd(toWire(contact.type));
    body["name"] = json::toStd(contact.name.trimmed());
    body["description"] = json::toStd(contact.description.trimmed());
    const auto putText = [&body](const char* key, const std::optional<QString>& value) {
        if (value && !value->trimmed().isEmpty())
            body[key] = json::toStd(value->trimmed());
    };
    putText("email", contact.email);
    putText("phone", contact.phone);
    putText("organization", contact.organization);
    putText("title", contact.title);
    const QStringList tags = cleanTags(contact.tags);
    if (!tags.isEmpty())
        body["tags"] = contactTextArray(tags);
    if (!contact.specialDays.isEmpty())
        body["specialDays"] = dayList(contact.specialDays);

    QString repositoryLine = QStringLiteral("[ContactRepository] Error creating contact: ");
    QCoro::Task<Contact> request = postContact(client, std::move(body));
    co_return co_await net::logFailure(std::move(repositoryLine), std::move(request));
}

QCoro::Task<> checkedDelete(
    DioClient* client, QString contactId, std::function<void(const QString& key)> clearCache)
{
    const QString id = contactId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Contact ID cannot be empty");
    QString repositoryLine = QStringLiteral("[ContactRepository] Error deleting contact: ");
    QCoro::Task<> request = deleteRequest(client, contactPath(id));
    co_await net::logFailure(std::move(repositoryLine), std::move(request));

    // The contact is gone on the server: what is left is clean-up, and a
    // failure of it is not a failed delete.
    const QStringList keys { QStringLiteral("contacts_combined"), QStringLiteral("contacts_public"),
        QStringLiteral("contacts_private"), QStringLiteral("contact_") + id };
    for (const QString& key : keys) {
        try {
            if (clearCache)
                clearCache(key);
            else
                DataCache::clear(key);
        } catch (...) {
            debugPrint(QStringLiteral("[ContactService] Could not clear the cache entry ") + key
                + QStringLiteral(": ") + describeException(std::current_exception()));
        }
    }
    debugPrint(QStringLiteral("[ContactService] Cleared contact caches after deletion"));
}

} // namespace

ContactService::ContactService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<PaginatedResponse<Contact>> ContactService::getMyContacts(
    PaginationParams params, std::optional<QString> search) const
{
    return pageOf(_client, QStringLiteral("/contacts/mine"), params, std::move(search),
        QStringLiteral("[ContactService] Failed to get my contacts: "),
        QStringLiteral("[ContactRepository] Error getting my contacts: "));
}

QCoro::Task<PaginatedResponse<Contact>> ContactService::getPublicContacts(
    PaginationParams params, std::optional<QString> search) const
{
    return pageOf(_client, QStringLiteral("/contacts/public"), params, std::move(search),
        QStringLiteral("[ContactService] Failed to get public contacts: "),
        QStringLiteral("[ContactRepository] Error getting public contacts: "));
}

QCoro::Task<PaginatedResponse<Contact>> ContactService::getCombinedContacts(
    PaginationParams params, std::optional<QString> search) const
{
    return pageOf(_client, QStringLiteral("/contacts/combined"), params, std::move(search),
        QStringLiteral("[ContactService] Error getting combined contacts: "),
        QStringLiteral("[ContactRepository] Error getting combined contacts: "));
}

QCoro::Task<Contact> ContactService::getContact(QString contactId) const
{
    QString line = QStringLiteral("[ContactService] Error getting contact: ");
    QCoro::Task<Contact> task = checkedGet(_client, std::move(contactId));
    return net::logFailure(std::move(line), std::move(task));
}

QCoro::Task<Json> ContactService::updateContact(QString contactId, ContactUpdate update) const
{
    QString line = QStringLiteral("[ContactService] Error updating contact: ");
    QCoro::Task<Json> task = checkedUpdate(_client, std::move(contactId), std::move(update));
    return net::logFailure(std::move(line), std::move(task));
}

QCoro::Task<Contact> ContactService::createContact(NewContact contact) const
{
    QString line = QStringLiteral("[ContactService] Error creating contact: ");
    QCoro::Task<Contact> task = checkedCreate(_client, std::move(contact));
    return net::logFailure(std::move(line), std::move(task));
}

QCoro::Task<> ContactService::deleteContact(QString contactId) const
{
    QString line = QStringLiteral("[ContactService] Error deleting contact: ");
    QCoro::Task<> task = checkedDelete(_client, std::move(contactId), _clearCache);
    return net::logFailure(std::move(line), std::move(task));
}
