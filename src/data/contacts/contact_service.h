#pragma once

#include "base/json.h"
#include "data/contacts/contact_records.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class DioClient;

// The fields of a contact update; only the given ones are sent, in this
// order: "type", "name", "description", "email", "phone", "organization",
// "title" (texts trimmed), "tags" (trimmed, blank ones dropped), "metadata"
// (as given) and "specialDays".
struct ContactUpdate {
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> organization;
    std::optional<QString> title;
    std::optional<QStringList> tags;
    std::optional<Json> metadata; // an object
    std::optional<QList<SpecialDay>> specialDays;
    std::optional<ContactType> type;
};

// A new contact: name and description required, the rest sent only when
// not empty after trimming.
struct NewContact {
    QString name;
    QString description;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> organization;
    std::optional<QString> title;
    QStringList tags;
    QList<SpecialDay> specialDays;
    ContactType type = ContactType::PUBLIC;
};

// Reads and writes contact records on the general API host. Ids travel as
// one encoded path segment. Input checks throw std::invalid_argument before
// any request; every failure is logged (the service's line, and the
// request's own line for a failed request) and rethrown as it came.
class ContactService {
public:
    explicit ContactService(DioClient* client);

    // GET /contacts/mine, /public, /combined with "page", "limit" and, when
    // not empty, "search" (trimmed). A reply without "status" "success" is
    // the empty page of `params`.
    QCoro::Task<PaginatedResponse<Contact>> getMyContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<PaginatedResponse<Contact>> getPublicContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<PaginatedResponse<Contact>> getCombinedContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;

    // GET /contacts/{id}: "Contact ID cannot be empty" for a blank id.
    QCoro::Task<Contact> getContact(QString contactId) const;

    // PUT /contacts/{id} with only the given fields; the contact object of
    // the answer ("data" when it is an object, else the body). Checks, in
    // order: the id ("Contact ID cannot be empty"), a given name ("Contact
    // name cannot be empty"), a given description ("Contact description
    // cannot be empty"), a given non-empty e-mail ("Invalid email format");
    // an empty e-mail is sent as the empty text.
    QCoro::Task<Json> updateContact(QString contactId, ContactUpdate update) const;

    // POST /contacts. Checks name, description and e-mail as above; the
    // created contact.
    QCoro::Task<Contact> createContact(NewContact contact) const;

    // DELETE /contacts/{id}, then clears the cache entries
    // "contacts_combined", "contacts_public", "contacts_private" and
    // "contact_<id>". The server's delete decides the outcome: a failure of
    // the clean-up is logged and ignored.
    QCoro::Task<> deleteContact(QString contactId) const;

    // How the delete's cache entries are removed; unset: DataCache::clear.
    void setCacheClearer(std::function<void(const QString& key)> clear) { _clearCache = std::move(clear); }

private:
    DioClient* _client;
    std::function<void(const QString& key)> _clearCache;
};
