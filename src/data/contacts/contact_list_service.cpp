#include "data/contacts/contact_list_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/contacts/contact_envelope.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/logged_failure.h"

namespace {

QString listPath(const QString& id)
{
    return QStringLiteral("/contact-lists/") + url_utils::pathSegment(id);
}

QString checkedListId(const QString& listId)
{
    const QString id = listId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Contact list ID cannot be empty");
    return id;
}

QString checkedContactId(const QString& contactId)
{
    const QString id = contactId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Contact ID cannot be empty");
    return id;
}

std::optional<QString> trimmedSearch(const std::optional<QString>& search)
{
    if (search && !search->trimmed().isEmpty())
        return search->trimmed();
    return std::nullopt;
}

template<typename T> QCoro::Task<T> logged(QString serviceLine, QString repositoryLine, QCoro::Task<T> task)
{
    QCoro::Task<T> inner = net::logFailure(std::move(repositoryLine), std::move(task));
    co_return co_await net::logFailure(std::move(serviceLine), std::move(inner));
}

template<typename T>
QCoro::Task<PaginatedResponse<T>> requestPage(
    DioClient* client, QString path, PaginationParams params, std::optional<QString> search)
{
    RequestOptions options;
    options.query = contact_envelope::pagedQuery(params, trimmedSearch(search));
    const HttpResponse response = co_await client->get(path, options);
    const std::function<T(const Json&)> read = [](const Json& item) { return T::fromJson(item); };
    co_return contact_envelope::page(response.body(), params, read);
}

QCoro::Task<ContactList> readList(DioClient* client, QString path)
{
    const HttpResponse response = co_await client->get(path);
    co_return ContactList::fromJson(json::requireObject(response.body(), "contactList"));
}

QCoro::Task<ContactList> postList(DioClient* client, Json body)
{
    const HttpResponse response = co_await client->post(QStringLiteral("/contact-lists"), body);
    co_return ContactList::fromJson(json::requireObject(response.body(), "contactList"));
}

QCoro::Task<ContactListMember> postMember(DioClient* client, QString listId, QString contactId)
{
    Json body = Json::object();
    body["contactId"] = json::toStd(contactId);
    const HttpResponse response = co_await client->post(listPath(listId) + QStringLiteral("/members"), body);
    co_return ContactListMember::fromJson(json::requireObject(response.body(), "member"));
}

QCoro::Task<> deleteMember(DioClient* client, QString listId, QString contactId)
{
    co_await client->del(listPath(listId) + QStringLiteral("/members/") + url_utils::pathSegment(contactId));
}

QCoro::Task<> deletePath(DioClient* client, QString path)
{
    co_await client->del(path);
}

QCoro::Task<> postBulk(DioClient* client, QString path, QStringList contactIds)
{
    Json body = Json::object();
    body["contactIds"] = contactTextArray(contactIds);
    // A 404 or 405 only says the bulk route is not offered; the fallback
    // follows, so the client shows no toast for it.
    RequestOptions options;
    options.suppressErrorToast = true;
    co_await client->post(path, body, options);
}

// Whether a failed bulk call means "route not offered".
std::optional<int> fallbackStatus(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        const std::optional<int> status = e.status();
        if (e.response() && status && (*status == 404 || *status == 405))
            return status;
    } catch (...) { }
    return std::nullopt;
}

QStringList cleanIds(const QStringList& ids)
{
    QStringList clean;
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty())
            clean << trimmed;
    }
    return clean;
}

enum class BulkKind { add, remove };

QCoro::Task<> bulk(DioClient* client, BulkKind kind, QString listId, QStringList contactIds)
{
    const QString id = checkedListId(listId);
    const QStringList ids = cleanIds(contactIds);
    if (ids.isEmpty())
        throw std::invalid_argument("At least one contact ID is required");

    const bool adding = kind == BulkKind::add;
    const QString path
        = listPath(id) + (adding ? QStringLiteral("/members/bulk") : QStringLiteral("/members/bulk/remove"));
    QString bulkLine = adding
        ? QStringLiteral("[ContactListRepository] Error bulk-adding contacts to list: ")
        : QStringLiteral("[ContactListRepository] Error bulk-removing contacts from list: ");
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = postBulk(client, path, ids);
        co_await net::logFailure(std::move(bulkLine), std::move(request));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const std::optional<int> status = fallbackStatus(failure);
    if (!status)
        std::rethrow_exception(failure);
    debugPrint((adding ? QStringLiteral("[ContactListService] Bulk add not available (status ")
                       : QStringLiteral("[ContactListService] Bulk remove not available (status "))
        + QString::number(*status)
        + (adding ? QStringLiteral("). Falling back to sequential adds.")
                  : QStringLiteral("). Falling back to sequential removes.")));
    for (const QString& contactId : ids) {
        if (adding) {
            QString line = QStringLiteral("[ContactListRepository] Error adding contact to list: ");
            QCoro::Task<ContactListMember> single = postMember(client, id, contactId);
            co_await net::logFailure(std::move(line), std::move(single));
        } else {
            QString line = QStringLiteral("[ContactListRepository] Error removing contact from list: ");
            QCoro::Task<> single = deleteMember(client, id, contactId);
            co_await net::logFailure(std::move(line), std::move(single));
        }
    }
}

QCoro::Task<PaginatedResponse<ContactListMember>> checkedMembers(
    DioClient* client, QString listId, PaginationParams params, std::optional<QString> search)
{
    const QString id = checkedListId(listId);
    QCoro::Task<PaginatedResponse<ContactListMember>> request
        = requestPage<ContactListMember>(client, listPath(id) + QStringLiteral("/members"), params, search);
    QString line = QStringLiteral("[ContactListRepository] Error getting contact list members: ");
    co_return co_await net::logFailure(std::move(line), std::move(request));
}

QCoro::Task<ContactList> checkedGetList(DioClient* client, QString listId)
{
    const QString id = checkedListId(listId);
    QCoro::Task<ContactList> request = readList(client, listPath(id));
    QString line = QStringLiteral("[ContactListRepository] Error getting contact list: ");
    co_return co_await net::logFailure(std::move(line), std::move(request));
}

QCoro::Task<ContactList> checkedCreate(DioClient* client, NewContactList list)
{
    const QString name = list.name.trimmed();
    if (name.isEmpty())
        throw std::invalid_argument("Contact list name cannot be empty");
    Json body = Json::object();
    body["type"] = json::toStd(toWire(list.type));
    body["name"] = json::toStd(name);
    if (list.description && !list.description->trimmed().isEmpty())
        body["description"] = json::toStd(list.description->trimmed());
    const QStringList tags = cleanIds(list.tags);
    if (!tags.isEmpty()) {
        body["tags"] = contactTextArray(tags);
    }
    QCoro::Task<ContactList> request = postList(client, std::move(body));
    QString line = QStringLiteral("[ContactListRepository] Error creating contact list: ");
    co_return co_await net::logFailure(std::move(line), std::move(request));
}

QCoro::Task<ContactListMember> checkedAdd(DioClient* client, QString listId, QString contactId)
{
    const QString list = checkedListId(listId);
    const QString contact = checkedContactId(contactId);
    QCoro::Task<ContactListMember> request = postMember(client, list, contact);
    QString line = QStringLiteral("[ContactListRepository] Error adding contact to list: ");
    co_return co_await net::logFailure(std::move(line), std::move(request));
}

QCoro::Task<> checkedRemove(DioClient* client, QString listId, QString contactId)
{
    const QString list = checkedListId(listId);
    const QString contact = checkedContactId(contactId);
    QCoro::Task<> request = deleteMember(client, list, contact);
    QString line = QStringLiteral("[ContactListRepository] Error removing contact from list: ");
    co_await net::logFailure(std::move(line), std::move(request));
}

QCoro::Task<> checkedDeleteList(DioClient* client, QString listId)
{
    const QString id = checkedListId(listId);
    QCoro::Task<> request = deletePath(client, listPath(id));
    QString line = QStringLiteral("[ContactListRepository] Error deleting contact list: ");
    co_await net::logFailure(std::move(line), std::move(request));
}

} // namespace

ContactListService::ContactListService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getMyContactLists(
    PaginationParams params, std::optional<QString> search) const
{
    return logged(QStringLiteral("[ContactListService] Error getting my contact lists: "),
        QStringLiteral("[ContactListRepository] Error getting my contact lists: "),
        requestPage<ContactList>(_client, QStringLiteral("/contact-lists/mine"), params, std::move(search)));
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getPublicContactLists(
    PaginationParams params, std::optional<QString> search) const
{
    return logged(QStringLiteral("[ContactListService] Error getting public contact lists: "),
        QStringLiteral("[ContactListRepository] Error getting public contact lists: "),
        requestPage<ContactList>(
            _client, QStringLiteral("/contact-lists/public"), params, std::move(search)));
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getCombinedContactLists(
    PaginationParams params, std::optional<QString> search) const
{
    return logged(QStringLiteral("[ContactListService] Error getting combined contact lists: "),
        QStringLiteral("[ContactListRepository] Error getting combined contact lists: "),
        requestPage<ContactList>(
            _client, QStringLiteral("/contact-lists/combined"), params, std::move(search)));
}

QCoro::Task<ContactList> ContactListService::getContactList(QString listId) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error getting contact list: "),
        checkedGetList(_client, std::move(listId)));
}

QCoro::Task<PaginatedResponse<ContactListMember>> ContactListService::getContactListMembers(
    QString listId, PaginationParams params, std::optional<QString> search) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error getting contact list members: "),
        checkedMembers(_client, std::move(listId), params, std::move(search)));
}

QCoro::Task<ContactList> ContactListService::createContactList(NewContactList list) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error creating contact list: "),
        checkedCreate(_client, std::move(list)));
}

QCoro::Task<ContactListMember> ContactListService::addContactToList(QString listId, QString contactId) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error adding contact to list: "),
        checkedAdd(_client, std::move(listId), std::move(contactId)));
}

QCoro::Task<> ContactListService::removeContactFromList(QString listId, QString contactId) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error removing contact from list: "),
        checkedRemove(_client, std::move(listId), std::move(contactId)));
}

QCoro::Task<> ContactListService::addContactsToListBulk(QString listId, QStringList contactIds) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error bulk adding contacts to list: "),
        bulk(_client, BulkKind::add, std::move(listId), std::move(contactIds)));
}

QCoro::Task<> ContactListService::removeContactsFromListBulk(QString listId, QStringList contactIds) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error bulk removing contacts from list: "),
        bulk(_client, BulkKind::remove, std::move(listId), std::move(contactIds)));
}

QCoro::Task<> ContactListService::deleteContactList(QString listId) const
{
    return net::logFailure(QStringLiteral("[ContactListService] Error deleting contact list: "),
        checkedDeleteList(_client, std::move(listId)));
}
