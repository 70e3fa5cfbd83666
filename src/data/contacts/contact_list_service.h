#pragma once

#include "data/contacts/contact_records.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// A new list: the name is required; the description and tags are sent when
// not empty after trimming.
struct NewContactList {
    QString name;
    std::optional<QString> description;
    QStringList tags;
    ContactListType type = ContactListType::PRIVATE;
};

// Contact lists and their members on the general API host. Ids travel as
// one encoded path segment. Input checks throw std::invalid_argument before
// any request; failures are logged and rethrown as they came.
class ContactListService {
public:
    explicit ContactListService(DioClient* client);

    // GET /contact-lists/mine, /public, /combined (page, limit, search).
    QCoro::Task<PaginatedResponse<ContactList>> getMyContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<PaginatedResponse<ContactList>> getPublicContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<PaginatedResponse<ContactList>> getCombinedContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;

    // GET /contact-lists/{id}: "Contact list ID cannot be empty".
    QCoro::Task<ContactList> getContactList(QString listId) const;
    // GET /contact-lists/{id}/members (page, limit, search).
    QCoro::Task<PaginatedResponse<ContactListMember>> getContactListMembers(
        QString listId, PaginationParams params, std::optional<QString> search = std::nullopt) const;
    // POST /contact-lists {"type", "name", "description"?, "tags"?}:
    // "Contact list name cannot be empty".
    QCoro::Task<ContactList> createContactList(NewContactList list) const;

    // POST /contact-lists/{id}/members {"contactId"}.
    QCoro::Task<ContactListMember> addContactToList(QString listId, QString contactId) const;
    // DELETE /contact-lists/{id}/members/{contactId}; the answer is not read.
    QCoro::Task<> removeContactFromList(QString listId, QString contactId) const;

    // POST /contact-lists/{id}/members/bulk {"contactIds"} (ids trimmed,
    // blank ones dropped, order and repeats kept; "At least one contact ID
    // is required" when none is left). Sent without the client's error
    // toast: a 404 or 405 means the route is not offered, and the contacts
    // are then added one after another with the single call, the first
    // failure ending the run. Any other failure is the result.
    QCoro::Task<> addContactsToListBulk(QString listId, QStringList contactIds) const;
    // POST /contact-lists/{id}/members/bulk/remove, falling back to single
    // removes the same way.
    QCoro::Task<> removeContactsFromListBulk(QString listId, QStringList contactIds) const;

    // DELETE /contact-lists/{id}.
    QCoro::Task<> deleteContactList(QString listId) const;

private:
    DioClient* _client;
};
